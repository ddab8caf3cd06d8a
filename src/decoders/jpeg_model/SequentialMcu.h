#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// Decodes the next MCU of a sequential scan (T.81 F.2.2) and hands it to the output buffer. Unless that succeeds,
/// the caller rolls back the input and the entropy state.
[[nodiscard]] JpegStatusCode decodeMcuSequential(JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
