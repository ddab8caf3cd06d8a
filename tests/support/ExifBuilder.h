#pragma once

#include <string>

#include "support/Bytes.h"

namespace Reassembly::test {

/// What a camera notes in a photo. Whatever is empty is left out.
struct ExifNotes {
    std::string dateTime = {};          ///< "Exif.Image.DateTime", such as "2021:03:04 05:06:07".
    std::string dateTimeOriginal = {};  ///< "Exif.Photo.DateTimeOriginal"
    Bytes thumbnail = {};               ///< A JPEG of less than 64 KiB.
};

/// The JPEG with an Exif segment right behind its start marker.
[[nodiscard]] Bytes withExif(ByteView jpeg, const ExifNotes& notes);

/// The JPEG with one more segment right behind its start marker. Throws when the body is too long for one.
[[nodiscard]] Bytes withSegment(ByteView jpeg, uint8_t marker, ByteView body);

}  // namespace Reassembly::test
