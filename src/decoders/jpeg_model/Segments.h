#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"
#include "decoders/jpeg_model/Marker.h"

// One parser for each marker segment (T.81 B.2). Each starts just behind its marker and returns `Running`, an error,
// or `NeedsMoreData`; after the last two the caller moves the input back to the marker.

namespace Reassembly::jpeg {

[[nodiscard]] JpegStatusCode parseSoi(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseSof(Marker kind, JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseSos(JpegDecoderState& state, JpegDecodeStatus& status);
/// Ends the decode, with `Complete` at best.
[[nodiscard]] JpegStatusCode parseEoi(JpegDecoderState& state, JpegDecodeStatus& status);

[[nodiscard]] JpegStatusCode parseDht(JpegDecoderState& state);
[[nodiscard]] JpegStatusCode parseDqt(JpegDecoderState& state);
[[nodiscard]] JpegStatusCode parseDri(JpegDecoderState& state);

[[nodiscard]] JpegStatusCode parseJfif(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseAdobe(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode skipSegment(JpegDecoderState& state);

}  // namespace Reassembly::jpeg
