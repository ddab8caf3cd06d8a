#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Fujifilm RAF: the embedded JPEG and its Exif thumbnail.
class DecoderRawRaf : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
