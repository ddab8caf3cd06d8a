#pragma once

#include <optional>

#include "utils/ByteView.h"

namespace Reassembly {

/// A seam between blocks at which a foreign tail begins is rougher than the picture's own joins beside it. A tail of
/// the same scene can join it with a low score, but the row of MCUs in which it begins then joins its neighbours
/// worse than the same columns one row away do: the picture changes gradually there, and the rough join is the seam.
inline constexpr double kForeignSeamContrast = 2;

/// Decodes `image` from its start until the rows around the MCU `mcu` are there, and compares the joins of the
/// samples across the seam that this MCU begins (from it across the rest of its row to the row above, and below it
/// back to the same column) with the joins of the same columns one row of MCUs away. The mean difference across the
/// seam as a multiple of the mean difference across the others. In the last row the seam runs to the end of the row,
/// and only the row above is beside it. Nothing when the seam has no row above it (two in the last row), or when the
/// image is progressive or cannot be decoded that far.
[[nodiscard]] std::optional<double> seamContrast(ByteView image, uint32_t mcu);

}  // namespace Reassembly
