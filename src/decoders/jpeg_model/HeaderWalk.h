#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// Steps from segment to segment up to the first SOS, and parses only those that the options name. It is stricter
/// than a decode: but for after a parsed segment, each marker must follow directly on the segment before.
/// True also when the input ends first.
[[nodiscard]] bool walkHeader(JpegDecoderState& state, JpegDecodeStatus& status);

/// The same on a state of its own, with a cleared record, parsing at least the frame header.
[[nodiscard]] bool parseHeaderOnly(const JpegByteSource& source, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
