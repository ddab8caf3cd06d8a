#pragma once

#include "support/cards/Album.h"

namespace Reassembly::test {

/// What a photo holds before its image data, besides an Exif segment with a thumbnail.
enum class Metadata {
    ExifOnly,
    Xmp,  ///< An XMP packet of about 60 KB, with a long description.
    Icc,  ///< An ICC profile of about 60 KB.
};

/// Taken in turn.
[[nodiscard]] constexpr Metadata metadataOf(size_t photo) {
    return static_cast<Metadata>(photo % 3);
}

[[nodiscard]] const char* nameOf(Metadata metadata);

/// What the segment that holds the byte at `offset` is for: "Exif", "XMP", "ICC", "other segments" or "image data".
[[nodiscard]] const char* segmentHolding(ByteView photo, uint64_t offset);

/// The photos with the segments that cameras write before the image data, by exiftool: no JFIF segment, but Exif
/// with a camera's notes and a thumbnail, and an XMP packet or an ICC profile as `metadataOf` has it.
[[nodiscard]] Album asFromCamera(const Album& album, uint64_t seed = 1);

}  // namespace Reassembly::test
