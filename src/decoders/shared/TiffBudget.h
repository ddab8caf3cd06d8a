#pragma once

#include "utils/ByteView.h"

namespace Reassembly {

/// False when the directories of a TIFF structure claim several times more bytes of values than there are. Exiv2
/// copies every value, so entries that all point at the same bytes would turn a small file into gigabytes. Maker notes
/// are not looked into.
[[nodiscard]] bool fitsTiffBudget(ByteView structure);

}  // namespace Reassembly
