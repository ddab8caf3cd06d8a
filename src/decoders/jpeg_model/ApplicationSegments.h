#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

// The segments that decoding can do without (T.81 B.2.4.5 and B.2.4.6). Two of them tell the colour space; a fault in
// one is only a warning. They are called as the parsers of Segments.h are.

namespace Reassembly::jpeg {

[[nodiscard]] JpegStatusCode parseJfif(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseAdobe(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode skipSegment(JpegDecoderState& state);

}  // namespace Reassembly::jpeg
