#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Sony ARW: the Exif thumbnail and the JPEG preview of the first directory.
class DecoderRawArw : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
