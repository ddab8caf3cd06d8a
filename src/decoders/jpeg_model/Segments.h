#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"
#include "decoders/jpeg_model/Marker.h"

// One parser for each marker segment that decoding needs (T.81 B.2). Each starts just behind its marker and returns
// `Running`, an error, or `NeedsMoreData`; after the last two the caller moves the input back to the marker.

namespace Reassembly::jpeg {

/// Reads the length field. Returns the size of what follows it, once all of that has come.
[[nodiscard]] std::optional<size_t> openSegment(JpegDecoderState& state);

[[nodiscard]] JpegStatusCode parseSoi(JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseSof(Marker kind, JpegDecoderState& state, JpegDecodeStatus& status);
[[nodiscard]] JpegStatusCode parseSos(JpegDecoderState& state, JpegDecodeStatus& status);
/// Ends the decode, with `Complete` at best.
[[nodiscard]] JpegStatusCode parseEoi(JpegDecoderState& state, JpegDecodeStatus& status);

[[nodiscard]] JpegStatusCode parseDht(JpegDecoderState& state);
[[nodiscard]] JpegStatusCode parseDqt(JpegDecoderState& state);
[[nodiscard]] JpegStatusCode parseDri(JpegDecoderState& state);

}  // namespace Reassembly::jpeg
