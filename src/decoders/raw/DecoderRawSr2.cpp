/*
 * Leaves the choice of images to `addEmbeddedJpegs`, which must run first because the properties
 * prefer the preview's dimensions to those of "SubImage1".
 */
#include "decoders/raw/DecoderRawSr2.h"

#include "decoders/raw/RawDecoding.h"

namespace Reassembly {

bool DecoderRawSr2::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    decoding.addEmbeddedJpegs(flags);
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("SubImage1");
    return decoding.finish();
}

}  // namespace Reassembly
