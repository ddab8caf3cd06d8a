#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// Decodes the next MCU of a progressive scan (T.81 G.2) into the stored coefficients. Unless that succeeds, they
/// stay as they were, and the caller rolls back the input and the entropy state.
[[nodiscard]] JpegStatusCode decodeMcuProgressive(JpegDecoderState& state, JpegDecodeStatus& status);

/// Inside an end-of-band run, takes from it the next blocks for which there is nothing to read, and returns how many
/// they are. Stops at the end of a row and of a restart interval.
[[nodiscard]] uint32_t skipUnchangedBlocks(JpegDecoderState& state);

}  // namespace Reassembly::jpeg
