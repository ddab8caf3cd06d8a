#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Olympus ORF: of two embedded JPEGs, the smaller is the thumbnail and the larger the preview.
class DecoderRawOrf : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
