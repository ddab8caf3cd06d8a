#include "decoders/raw/DecoderRawMrw.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/shared/MetaDataReader.h"

namespace Reassembly {
namespace {

constexpr uint16_t kThumbnailOffsetTag = 0x0088;
constexpr uint16_t kThumbnailLengthTag = 0x0089;
/// Where the TIFF block, from which the stored offsets count, begins in an MRW file.
constexpr uint64_t kTiffBlockAt = 140;

std::optional<ImageBuffer> findThumbnail(const RawDecoding& decoding) {
    const uint32_t offset = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailOffsetTag));
    const uint32_t length = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailLengthTag));
    return offset != 0 ? decoding.repairedJpeg({kTiffBlockAt + offset, length}) : std::nullopt;
}

}  // namespace

bool DecoderRawMrw::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSizeAndPreview));
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(findThumbnail(decoding));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("Image");
    return decoding.finish();
}

}  // namespace Reassembly
