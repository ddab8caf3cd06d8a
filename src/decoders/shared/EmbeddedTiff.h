#pragma once

#include <array>

#include "utils/ByteView.h"

// Where the raw formats that are not TIFF files keep their TIFF structures. What is not there is an empty view.

namespace Reassembly {

/// The contents of the TTW block. An MRW's header is a row of blocks, each with a name and a length, and the cameras
/// differ in their order.
[[nodiscard]] ByteView tiffInMrw(ByteView file);

/// The Exif data of a RAF's preview, and the directories of its sensor data.
[[nodiscard]] std::array<ByteView, 2> tiffsInRaf(ByteView file);

}  // namespace Reassembly
