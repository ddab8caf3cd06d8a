#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Nikon NEF: the RGB thumbnail and the JPEG previews.
class DecoderRawNef : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    /// The length of the file by its directories, which must all be in `data`. It may exceed `data`.
    [[nodiscard]] static std::optional<uint64_t> computeFileSize(ByteView data);
};

}  // namespace Reassembly
