#pragma once

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "utils/Arithmetic.h"

// What the hypothesis test and the reassembly both ask of a decode.

namespace Reassembly {

/// The decoder's `zeroHandlingOption` under the setting `ignore_zeroes`.
inline constexpr int kIgnoreZeroesOption = 512;

/// No photograph has so many pixels; the header is damaged.
[[nodiscard]] constexpr bool isTooLarge(const JpegDecodeStatus& image) {
    return uint64_t{image.width} * image.height >= 200'000'000;
}

/// 0 before the start of scan.
[[nodiscard]] constexpr uint32_t mcusPerRow(const JpegDecodeStatus& image) {
    return image.mcuWidth == 0 ? 0 : ceilDiv(image.width, image.mcuWidth);
}

}  // namespace Reassembly
