#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Canon CR2: the Exif thumbnail and the JPEG preview of the first directory.
class DecoderRawCr2 : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    /// The length of the file: the end of its last strip. Nothing when that is not within `data`, or when the JPEG
    /// streams that begin there do not all end.
    [[nodiscard]] static std::optional<uint32_t> computeFileSize(ByteView data);
};

}  // namespace Reassembly
