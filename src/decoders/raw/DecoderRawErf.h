#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Epson ERF: the RGB thumbnail of the first directory and the JPEG preview in the maker note.
class DecoderRawErf : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
