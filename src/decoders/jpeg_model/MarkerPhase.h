#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"
#include "decoders/jpeg_model/Marker.h"

// Everything between the scans: finding markers and handing their segments to the parsers.

namespace Reassembly::jpeg {

struct MarkerSearch {
    JpegStatusCode code = JpegStatusCode::Running;
    /// Only with `Running`.
    Marker marker = {};
};

/// Reads up to and including the next marker, and saves the input's position at its FF. Stray bytes on the way are
/// counted and never read again, so the count does not depend on where the pieces of input end.
[[nodiscard]] MarkerSearch findMarker(JpegDecoderState& state);

/// `Garbage` once a sequential image has had too many.
[[nodiscard]] JpegStatusCode countStrayBytes(JpegDecoderState& state, uint64_t count);

/// The step of `Phase::Start`.
[[nodiscard]] JpegStatusCode startDecoding(JpegDecoderState& state);

/// The step of `Phase::Markers`. A segment that fails or is cut off is left unread.
[[nodiscard]] JpegStatusCode runMarkerPhase(JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
