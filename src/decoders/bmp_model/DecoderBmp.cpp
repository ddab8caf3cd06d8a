/*
 * Judges whether some bytes begin with a believable BMP header and reads the declared file size
 * from it.
 */
#include "decoders/bmp_model/DecoderBmp.h"

#include "decoders/shared/BmpUtils.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr uint32_t kLargestFile = 60 << 20;

}  // namespace

std::optional<uint32_t> checkBmpHeader(ByteView data) {
    // Proves that the size field is there before `u32le` reads it.
    if (!data.has(BmpUtils::kFileSizeAt, sizeof(uint32_t)) || !data.matches(0, "BM")) return std::nullopt;

    ImageBuffer image(FileType::Bmp);
    const uint32_t declaredSize = data.u32le(BmpUtils::kFileSizeAt);
    if (!image.setData(data) || !BmpUtils::ReadHeader(image) || declaredSize == 0) {
        diagnose("decoders/bmp_model/DecoderBmp:40: Corrupted BMP header?");
        return std::nullopt;
    }
    // The limit is 62914560 bytes and is itself accepted; a larger size is refused without a
    // message.
    if (declaredSize > kLargestFile) return std::nullopt;
    return declaredSize;
}

}  // namespace Reassembly
