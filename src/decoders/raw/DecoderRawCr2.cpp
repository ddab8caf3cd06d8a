/*
 * Reads a CR2 by following its chain of little-endian TIFF directories, once for the preview and
 * once for the file size, and leaves the rest to `RawDecoding`. The size rests on the JPEG streams
 * to which the directories point, whose start and end markers have to balance.
 */
#include "decoders/raw/DecoderRawCr2.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

using tiff::Tag;

/// The strip of the first directory. What that one does not say is taken from those after it.
std::optional<ImageBuffer> findPreview(const RawDecoding& decoding, ByteView data) {
    const tiff::Reader reader(data, ByteOrder::Little);
    // Declared outside the loop so that values carry over from one directory to the next.
    std::optional<uint32_t> width, height, offset, length;
    for (const tiff::Directory& directory : reader.chain()) {
        const auto update = [&](std::optional<uint32_t>& field, Tag tag) {
            // Until all four are known, a later directory replaces the values that it has itself
            // and leaves the others alone.
            if (const auto value = reader.number(directory, tag)) field = value;
        };
        update(width, Tag::ImageWidth);
        update(height, Tag::ImageLength);
        update(offset, Tag::StripOffsets);
        update(length, Tag::StripByteCounts);
        if (width && height && offset && length) {
            // Only the low 16 bits of the dimensions count: 70000 would become 4464.
            return decoding.jpeg({*offset, *length}, *width & 0xFFFF, *height & 0xFFFF);
        }
    }
    return std::nullopt;
}

void addProperties(RawDecoding& decoding) {
    if (!decoding.addImageDimensions()) decoding.addGroupDimensions("Image");
    decoding.copyProperty("BitDepth", "Exif.Image.BitsPerSample");
    // Without a value no property is added; any value other than 6 is reported as uncompressed.
    if (const auto compression = decoding.value("Exif.Image.Compression")) {
        decoding.addProperty("Compression", compression == "6" ? "JPEG Compressed" : "UnCompressed");
    }
}

}  // namespace

bool DecoderRawCr2::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSizeAndPreview));
    if (flags.has(DecodeFileSize)) decoding.setFileSize(computeFileSize(data));
    for (const ImageBuffer& thumbnail : decoding.embedded()) decoding.addThumbnail(thumbnail);
    if (flags.hasAny(RawDecoding::kPreviewOrProperties)) decoding.addImage(findPreview(decoding, data));
    if (flags.has(DecodeProperties)) addProperties(decoding);
    return decoding.finish();
}

std::optional<uint32_t> DecoderRawCr2::computeFileSize(ByteView data) {
    const tiff::Reader reader(data, ByteOrder::Little);
    int starts = 0;
    int ends = 0;
    tiff::Extent last;
    for (const tiff::Directory& directory : reader.chain()) {
        // The chain may only run forwards through the file; a link back to an earlier directory,
        // or to itself, leaves the size unknown.
        const bool goesOnOrEnds = directory.next == 0u || directory.next > directory.offset;
        if (!goesOnOrEnds) return std::nullopt;
        const auto stream = reader.firstStream(directory);
        if (!stream) return std::nullopt;
        // A directory without a stream has no say in the size.
        if (stream->end() == 0) continue;

        const auto markers = reader.jpegMarkers(*stream);
        if (!markers) return std::nullopt;
        starts += markers->start;
        // End markers count only once a start has been seen, and a stream that has both counts for
        // both.
        if (starts > 0) ends += markers->end;
        last = *stream;
    }
    // Four starts with three ends, for example, mean that a stream is incomplete, and no size is
    // given.
    if (starts == 0 || starts != ends || last.end() > data.size()) return std::nullopt;
    return static_cast<uint32_t>(last.end());
}

}  // namespace Reassembly
