#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// Guesses how many bytes the scan takes from the size of the frame and the code lengths of its Huffman tables.
void estimateScanSize(const JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
