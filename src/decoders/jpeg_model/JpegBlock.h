#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 8 x 8 block, in its three forms. All are in natural order, row by row.

namespace Reassembly::jpeg {

inline constexpr uint32_t kBlockSide = 8;
inline constexpr uint32_t kBlockSize = kBlockSide * kBlockSide;
inline constexpr uint32_t kLastCoefficient = kBlockSize - 1;
inline constexpr uint32_t kMaxBlocksInMcu = 10;

using QuantTable = std::array<uint16_t, kBlockSize>;
using CoefficientBlock = std::array<int16_t, kBlockSize>;
using McuCoefficients = std::array<CoefficientBlock, kMaxBlocksInMcu>;
using SampleRow = std::array<uint8_t, kBlockSide>;
using SampleBlock = std::array<SampleRow, kBlockSide>;

/// The natural position of each zigzag position (T.81 figure A.6). Whatever a run can reach beyond the block maps to
/// the last coefficient, which spares the entropy decoders a test.
inline constexpr auto kNaturalOrder = [] {
    std::array<uint8_t, 3 * kBlockSize> order = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    for (size_t k = kBlockSize; k < order.size(); ++k) order[k] = kLastCoefficient;
    return order;
}();

}  // namespace Reassembly::jpeg
