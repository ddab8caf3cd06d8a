#pragma once

#include <optional>
#include <span>
#include <vector>

#include "utils/ByteView.h"

namespace Reassembly {

/// A seam between blocks at which a foreign tail begins is rougher than the picture's own joins beside it. A tail of
/// the same scene can join it with a low score, but the row of MCUs in which it begins then joins its neighbours
/// worse than the same columns one row away do: the picture changes gradually there, and the rough join is the seam.
inline constexpr double kForeignSeamContrast = 2;

/// Whether a seam that scored `score`, after one that scored `previous`, is worth a look at the pixels: the scores of
/// a picture's own joins change gradually along it, and a rise to more than twice is where a tail of the same scene
/// shows. Below a score of 0.005 a rise is the noise of a smooth picture.
[[nodiscard]] constexpr bool scoreRisesSharply(double previous, double score) {
    return score > 2 * previous && score > 0.005;
}

/// Decodes `image` from its start until the rows around each of the MCUs `mcus`, in ascending order, are there, and
/// weighs the seam that each begins against the picture's joins beside it (see `jpeg::JpegOutputBuffer::
/// seamContrast`). Nothing for a seam without a row above it, and where the image is progressive or cannot be
/// decoded that far.
[[nodiscard]] std::vector<std::optional<double>> seamContrasts(ByteView image, std::span<const uint32_t> mcus);

}  // namespace Reassembly
