#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// The step of `Phase::ScanDecode`: decodes MCUs until the scan or the input ends. An MCU that fails or is cut off
/// leaves no trace.
[[nodiscard]] JpegStatusCode runScanDecode(JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
