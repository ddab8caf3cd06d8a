#pragma once

#include <optional>

namespace Reassembly::jpeg {

/// How the seam that an MCU begins compares with the picture's joins around it (`JpegOutputBuffer::seamContrast`).
struct SeamContrast {
    /// The mean difference across the seam as a multiple of that across the joins beside it.
    double roughness = 0;
    /// How much blockier the seam is than the joins one row of MCUs above it; nothing where no block shows it.
    std::optional<double> blockiness;
    /// How many rows of MCUs the picture has below the one in which the seam begins.
    uint32_t rowsBelow = 0;
    /// How many MCUs wide the seam is: a whole row, but in the last row only those from its MCU to the row's end.
    uint32_t width = 0;
};

}  // namespace Reassembly::jpeg
