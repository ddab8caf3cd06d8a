#pragma once

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// The decoder for JPEG files: metadata with thumbnails, header properties and the true length. It reads headers only;
/// pixels come from `decodeJpegImage`.
class JpegModel : public Decoder {
public:
    bool decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) override;

    /// The length of the JPEG, whose end is sought in the last block of `data`; 0 when it is not there.
    [[nodiscard]] static uint32_t findEnd(ByteView data, uint32_t blockSize);
};

/// "Unknown", with a diagnostic, for a number that names no colour space.
[[nodiscard]] std::string jpegColorSpaceName(JpegColorSpace colorSpace);

}  // namespace Reassembly
