#pragma once

#include <array>
#include <cstdint>

namespace Reassembly {

/// How often each byte value occurs.
using Histogram = std::array<uint32_t, 256>;

inline void ResetPDF(Histogram& histogram) {
    histogram.fill(0);
}

}  // namespace Reassembly
