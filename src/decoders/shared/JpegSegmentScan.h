#pragma once

#include <optional>
#include <vector>

#include "utils/ByteView.h"

namespace Reassembly {

/// The metadata in the segments before a JPEG's first scan. The views borrow the file's bytes.
struct JpegMetaSegments {
    std::optional<ByteView> exif;  ///< Of the first Exif segment, from its TIFF header on.
    std::vector<uint8_t> iptc;     ///< The data sets of all Photoshop segments, joined, up to 64 KiB.
    /// The JPEG in the last thumbnail resource; no bytes when that resource is too short to hold one.
    std::optional<ByteView> photoshopThumbnail;
};

[[nodiscard]] bool startsLikeJpeg(ByteView data);

/// Damage ends the scan and keeps what was found before it.
[[nodiscard]] JpegMetaSegments scanJpegSegments(ByteView data);

}  // namespace Reassembly
