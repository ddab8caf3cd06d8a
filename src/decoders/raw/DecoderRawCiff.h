#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Canon CRW: the thumbnail and the JPEG preview. Finds nothing in a file whose end it cannot find.
class DecoderRawCiff : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    /// The length of the file, which must end in the last `blockSize` bytes of `data`.
    [[nodiscard]] static std::optional<uint32_t> computeFileSize(ByteView data, uint32_t blockSize);

    /// True when `data` holds the closing directories of a CRW file, at the offset where they say they are.
    [[nodiscard]] static bool checkDirectory(ByteView data);
};

}  // namespace Reassembly
