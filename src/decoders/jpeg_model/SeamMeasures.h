#pragma once

#include <optional>

namespace Reassembly::jpeg {

/// How the seam that an MCU begins compares with the picture's joins around it (`JpegOutputBuffer::seamContrast`).
struct SeamContrast {
    /// The mean difference across the seam as a multiple of that across the joins beside it.
    double roughness = 0;
    /// How much blockier the seam is than the joins one row of MCUs above it; nothing where no block shows it.
    std::optional<double> blockiness;
};

}  // namespace Reassembly::jpeg
