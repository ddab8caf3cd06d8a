#pragma once

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/shared/ImageBuffer.h"
#include "utils/Arithmetic.h"

// What the hypothesis test and the reassembly both ask of a decode.

namespace Reassembly {

/// The decoder's `zeroHandlingOption` under the setting `ignore_zeroes`.
inline constexpr int kIgnoreZeroesOption = 512;

/// True, from the start of scan on, for a header that claims more pixels than any photograph has.
[[nodiscard]] constexpr bool isTooLarge(const JpegDecodeStatus& image) {
    return image.sosSeen && !isWithinPixelLimit(image.width, image.height);
}

/// 0 before the start of scan.
[[nodiscard]] constexpr uint32_t mcusPerRow(const JpegDecodeStatus& image) {
    return image.mcuWidth == 0 ? 0 : ceilDiv(image.width, image.mcuWidth);
}

}  // namespace Reassembly
