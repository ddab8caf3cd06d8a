#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Minolta MRW: the thumbnail in the maker note.
class DecoderRawMrw : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
