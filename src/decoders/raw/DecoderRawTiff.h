#pragma once

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// Any TIFF file. An uncompressed 8-bit RGB picture is handed out as a BMP, any other as the file itself.
class DecoderRawTiff : public Decoder {
public:
    [[nodiscard]] bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    struct SizeEstimate {
        uint64_t size = 0;  ///< 0 when not even the first directory could be read.
        /// The directories go on beyond the bytes that were given, so the file may be longer than `size`.
        bool isLowerBound = false;
    };

    /// The length of a file of any TIFF-based format that begins with `data`, from what its directories point at.
    [[nodiscard]] static SizeEstimate estimateFileSize(ByteView data);
};

}  // namespace Reassembly
