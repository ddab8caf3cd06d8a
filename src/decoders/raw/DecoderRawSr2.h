#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Sony SR2: the Exif thumbnail and the JPEG preview of the first directory.
class DecoderRawSr2 : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
