#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// DNG: the RGB thumbnail, and a preview that is RGB or JPEG.
class DecoderRawDng : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
