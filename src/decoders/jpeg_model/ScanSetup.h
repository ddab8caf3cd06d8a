#pragma once

#include "decoders/jpeg_model/JpegDecoderState.h"

namespace Reassembly::jpeg {

/// The step of `Phase::ScanSetup`: lays out the MCUs of the scan that SOS announced and makes its tables ready.
[[nodiscard]] JpegStatusCode runScanSetup(JpegDecoderState& state, JpegDecodeStatus& status);

/// Goes by the number of components, then by the JFIF and Adobe segments, then by the components' ids.
void chooseColorSpace(JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly::jpeg
