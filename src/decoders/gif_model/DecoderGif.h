#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// The decoder for GIF files. It serves `DecodeFileSize` alone, by walking the file's blocks.
class DecoderGif : public Decoder {
public:
    bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    /// The length up to and with the trailer. GIFs that follow one another without a gap count as one file.
    [[nodiscard]] static std::optional<uint32_t> findEnd(ByteView data);
};

}  // namespace Reassembly
