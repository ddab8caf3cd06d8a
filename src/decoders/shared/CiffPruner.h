#pragma once

#include <span>

#include "utils/ByteView.h"

namespace Reassembly {

/// Blanks the directory entries of a CRW (CIFF) file that a parser must not follow: those whose data lies outside
/// their heap, and directories that are nested or repeated beyond reason. Exiv2 gives up on a whole file for the
/// first, and runs out of stack or time on the second. False when the root directory itself is unsound.
[[nodiscard]] bool pruneCiffEntries(std::span<uint8_t> file);

}  // namespace Reassembly
