#pragma once

#include <optional>

#include "io/WindowReader.h"

namespace Reassembly {

/// For a JPEG that breaks off before its image data: the block in which its Exif thumbnail ends, or else the last
/// block that its segments vouch for. Nothing when the frame's own segments come before any Exif segment.
[[nodiscard]] std::optional<BlockNumber> validateExifThumbnail(const io::WindowReader& file);

}  // namespace Reassembly
