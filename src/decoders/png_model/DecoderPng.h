#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// The decoder for PNG files: the pixels as a BMP, the true length and the header properties, in that order. Asked
/// for several, it returns whether the last succeeded.
class DecoderPng : public Decoder {
public:
    bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;
};

}  // namespace Reassembly
