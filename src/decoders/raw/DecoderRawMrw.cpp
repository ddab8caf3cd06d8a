/*
 * Takes the thumbnail's offset and length from two maker note entries, shifts the offset to count
 * from the start of the file, and has `RawDecoding` repair and copy the JPEG there. As no preview
 * is added, the dimensions among the properties come from the "Image" directory.
 */
#include "decoders/raw/DecoderRawMrw.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/shared/EmbeddedTiff.h"
#include "decoders/shared/MetaDataReader.h"

namespace Reassembly {
namespace {

constexpr uint16_t kThumbnailOffsetTag = 0x0088;
constexpr uint16_t kThumbnailLengthTag = 0x0089;

/// Where the TIFF data begin, from which the stored offsets count.
uint64_t findTiffData(ByteView data) {
    constexpr uint64_t kUsualPlace = 140;
    const ByteView tiff = tiffInMrw(data);
    return tiff.empty() ? kUsualPlace : tiff.data() - data.data();
}

std::optional<ImageBuffer> findThumbnail(const RawDecoding& decoding, ByteView data) {
    const uint32_t offset = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailOffsetTag));
    const uint32_t length = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailLengthTag));
    // An offset of 0 means a missing entry. With the TIFF data at 140, a stored 1000 is byte 1140.
    return offset != 0 ? decoding.repairedJpeg({findTiffData(data) + offset, length}) : std::nullopt;
}

}  // namespace

bool DecoderRawMrw::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSizeAndPreview));
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(findThumbnail(decoding, data));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("Image");
    return decoding.finish();
}

}  // namespace Reassembly
