#include "decoders/raw/DecoderRawMrw.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/shared/MetaDataReader.h"

namespace Reassembly {
namespace {

constexpr uint16_t kThumbnailOffsetTag = 0x0088;
constexpr uint16_t kThumbnailLengthTag = 0x0089;

/// Where the TIFF data begin, from which the stored offsets count. The file's header is a row of blocks, each with a
/// name and a length, and the cameras differ in their order.
uint64_t findTiffData(ByteView data) {
    constexpr uint64_t kUsualPlace = 140;
    constexpr uint64_t kBlockHeaderSize = 8;
    constexpr uint64_t kLengthAt = 4;
    uint64_t block = kBlockHeaderSize;
    while (data.has(block, kBlockHeaderSize)) {
        if (data.matches(block, {"\0TTW", 4})) return block + kBlockHeaderSize;
        block += kBlockHeaderSize + data.u32be(block + kLengthAt);
    }
    return kUsualPlace;
}

std::optional<ImageBuffer> findThumbnail(const RawDecoding& decoding, ByteView data) {
    const uint32_t offset = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailOffsetTag));
    const uint32_t length = decoding.number(MetaDataReader::keyOf("Minolta", kThumbnailLengthTag));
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
