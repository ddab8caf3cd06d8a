/*
 * Hands out the first embedded JPEG as the thumbnail and the second as the preview, while the
 * dimensions among the properties come from the Exif entries, not from the preview.
 */
#include "decoders/raw/DecoderRawRaf.h"

#include "decoders/raw/RawDecoding.h"

namespace Reassembly {

bool DecoderRawRaf::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(decoding.embedded(0));
    if (flags.hasAny(RawDecoding::kPreviewOrProperties)) decoding.addImage(decoding.embedded(1));
    if (flags.has(DecodeProperties)) {
        decoding.addPhotoDimensions();
        decoding.addColorSpace();
    }
    return decoding.finish();
}

}  // namespace Reassembly
