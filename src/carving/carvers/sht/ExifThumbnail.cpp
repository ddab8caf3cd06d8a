/*
 * Follows the segments of a JPEG from its first marker to find how much of the file they prove.
 * The first App1 segment settles the answer through `provenByExif()`, which looks for a thumbnail
 * with its start and end markers in place.
 */
#include "carving/carvers/sht/ExifThumbnail.h"

#include <algorithm>

#include "decoders/jpeg_model/Marker.h"
#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

using namespace jpeg;
using enum Marker;

/// The marker, the length and "Exif\0\0".
constexpr uint64_t kExifHeaderSize = 10;
constexpr uint64_t kFirstOffsetAt = 4;
/// Far more than any photo has before its Exif segment.
constexpr int kMostSegments = 1024;

bool belongsToFrame(Marker marker) {
    return isSof(marker) || std::ranges::count(std::array{Dht, Dac, Dqt, Dri, Sos, Rst0, Eoi}, marker) > 0;
}

/// How many bytes of the file the Exif structure that begins at `tiffStart` vouches for.
uint64_t provenByExif(const io::WindowReader& file, uint64_t tiffStart) {
    // `byteOrderAt()` reads the order from the data, so the one given here is a mere placeholder.
    const auto order = tiff::Reader(file, ByteOrder::Big).byteOrderAt(tiffStart);
    if (!order) return tiffStart;
    const tiff::Reader exif = tiff::Reader(file, *order).embeddedAt(tiffStart);

    std::optional<uint64_t> thumbnail;
    for (const tiff::Directory& directory : exif.chain()) {
        if (const auto offset = exif.number(directory, tiff::Tag::JpegOffset)) {
            if (exif.matches(exif.resolve(*offset), kSoiBytes)) thumbnail = exif.resolve(*offset);
        }
        const auto length = exif.number(directory, tiff::Tag::JpegByteCount);
        // A thumbnail at file offset 500 with 4000 bytes must have its end marker at 4498, and
        // then proves the file up to 4500. Without that marker only the thumbnail's start is
        // proven.
        if (thumbnail && length && exif.matches(*thumbnail + *length - kMarkerSize, kEoiBytes)) {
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
        const auto code = file.u8(offset + 1);
        if (!code) break;
        const Marker marker{*code};
        if (marker == App1) return file.lastBlockOf(provenByExif(file, offset + kExifHeaderSize));
        if (file.u8(offset) != kMarkerPrefix) break;
        if (belongsToFrame(marker)) return std::nullopt;

        offset += kMarkerSize;
        if (isAncillary(marker) || marker == Dnl) {
            // Only the marker has been seen so far, so the segment's contents do not count as
            // proven.
            proven = offset;
            offset += file.u16(offset, ByteOrder::Big).value_or(0);
        }
    }
    return file.lastBlockOf(proven);
}

}  // namespace Reassembly
