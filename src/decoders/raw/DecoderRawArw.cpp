/*
 * Runs an ARW through `RawDecoding` as the flags ask; no length is worked out here, so a request
 * for the file size is answered with nothing.
 */
#include "decoders/raw/DecoderRawArw.h"

#include "decoders/raw/RawDecoding.h"

namespace Reassembly {

bool DecoderRawArw::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    if (flags.has(DecodeFileSize)) decoding.setFileSize(std::nullopt);
    decoding.addEmbeddedJpegs(flags);
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("SubImage1", "Image");
    return decoding.finish();
}

}  // namespace Reassembly
