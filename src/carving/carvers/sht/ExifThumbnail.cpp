#include "carving/carvers/sht/ExifThumbnail.h"

#include <algorithm>

#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

// T.81, table B.1.
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kExifMarker = 0xE1;
/// The frame headers, the tables, RST0, EOI and SOS.
constexpr uint8_t kImageMarkers[] = {0xC0, 0xC1, 0xC2, 0xC4, 0xC9, 0xCA, 0xCC, 0xD0, 0xD9, 0xDA, 0xDB, 0xDD};

constexpr uint64_t kMarkerSize = 2;
/// The marker, the length and "Exif\0\0".
constexpr uint64_t kExifHeaderSize = 10;
constexpr uint64_t kFirstOffsetAt = 4;
/// Far more than any photo has before its Exif segment.
constexpr int kMostSegments = 1024;

/// DNL, the application segments and COM.
constexpr bool hasLength(uint8_t marker) {
    return marker == 0xDC || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

/// How many bytes of the file the Exif structure that begins at `tiffStart` vouches for.
uint64_t provenByExif(const io::WindowReader& file, uint64_t tiffStart) {
    const auto order = tiff::Reader(file, ByteOrder::Big).byteOrderAt(tiffStart);
    if (!order) return tiffStart;
    const tiff::Reader exif = tiff::Reader(file, *order).embeddedAt(tiffStart);

    std::optional<uint64_t> thumbnail;
    for (const tiff::Directory& directory : exif.chain()) {
        if (const auto offset = exif.number(directory, tiff::Tag::JpegOffset)) {
            if (exif.matches(exif.resolve(*offset), "\xFF\xD8")) thumbnail = exif.resolve(*offset);
        }
        const auto length = exif.number(directory, tiff::Tag::JpegByteCount);
        if (thumbnail && length && exif.matches(*thumbnail + *length - kMarkerSize, "\xFF\xD9")) {
            return *thumbnail + *length;
        }
    }
    return thumbnail.value_or(tiffStart + kFirstOffsetAt);
}

}  // namespace

std::optional<BlockNumber> validateExifThumbnail(const io::WindowReader& file) {
    uint64_t proven = 0;
    uint64_t offset = 0;
    for (int count = 0; count < kMostSegments; ++count) {
        const auto marker = file.u8(offset + 1);
        if (marker == kExifMarker) return file.lastBlockOf(provenByExif(file, offset + kExifHeaderSize));
        if (!marker || file.u8(offset) != kMarkerPrefix) break;
        if (std::ranges::count(kImageMarkers, *marker) > 0) return std::nullopt;

        offset += kMarkerSize;
        if (hasLength(*marker)) {
            proven = offset;
            offset += file.u16(offset, ByteOrder::Big).value_or(0);
        }
    }
    return file.lastBlockOf(proven);
}

}  // namespace Reassembly
