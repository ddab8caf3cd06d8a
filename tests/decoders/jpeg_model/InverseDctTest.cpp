/*
 * Compares the inverse DCT with a slow floating-point version of its definition, and the
 * edges-only variant with the full transform. Coefficients are multiplied by the quantizer steps
 * first, and a block whose results leave the permitted range is refused as a whole. The random
 * generators have fixed seeds, so a failing round can be repeated.
 */
#include "decoders/jpeg_model/InverseDct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace Reassembly::jpeg {
namespace {

Dequantizer uniformSteps(uint16_t step) {
    QuantTable table;
    table.fill(step);
    return Dequantizer(table);
}

// T.81 A.3.3.
double exactResult(const CoefficientBlock& block, int x, int y) {
    const auto basis = [](size_t term, int at) {
        return term == 0 ? std::sqrt(0.125) : std::cos((2 * at + 1) * term * std::numbers::pi / 16) / 2;
    };
    double sum = 0;
    for (size_t i = 0; i < kBlockSize; ++i) {
        // The column of a coefficient is its horizontal frequency and goes with x, the row goes
        // with y.
        if (block[i] != 0) sum += block[i] * basis(i % kBlockSide, x) * basis(i / kBlockSide, y);
    }
    return sum;
}

// With a step of 8 a lone first coefficient gives every sample its own value, since the transform
// divides it by 8. Then 128 is added and the sum clamped, so 511 gives 255. Results from 512 wrap
// by 1024 first: 600 becomes -424 and ends at 0, 1023 becomes -1 and gives 127.
TEST(InverseDct, ClampsThenWrapsThenRefuses) {
    const struct {
        int result;
        std::optional<uint8_t> sample;
    } cases[] = {{0, 128}, {-128, 0}, {511, 255}, {600, 0}, {1023, 127}, {1024, {}}, {-1024, 128}, {-1025, {}}};
    for (const auto& [result, sample] : cases) {
        SampleBlock samples;
        const bool inRange = inverseDct(uniformSteps(8), {static_cast<int16_t>(result)}, samples);
        EXPECT_EQ(inRange ? std::optional(samples[3][5]) : std::nullopt, sample) << result;
    }
}

TEST(InverseDct, RefusesTheLargestCoefficients) {
    for (const int16_t value : {INT16_MIN, INT16_MAX, 2}) {
        CoefficientBlock block;
        block.fill(value);
        SampleBlock samples;
        EXPECT_FALSE(inverseDct(uniformSteps(UINT16_MAX), block, samples));
        // A product that is 0 in 16 bits.
        EXPECT_FALSE(inverseDctEdges(uniformSteps(0x8000), block, &samples[0], &samples[7]));
    }
}

// A few large coefficients, on either side of the sum at which the vectors give way to plain arithmetic.
TEST(InverseDct, FollowsTheDefinitionUpToTheLimit) {
    const Dequantizer dequant = uniformSteps(1);
    std::mt19937 random(1);
    for (int round = 0; round < 500; ++round) {
        CoefficientBlock block = {};
        for (int i = 0; i < 3; ++i) block[random() % kBlockSize] = static_cast<int16_t>(random() % 6000 - 3000);

        SampleBlock samples;
        const bool inRange = inverseDct(dequant, block, samples);

        double largest = 0;
        for (int i = 0; i < 64; ++i) {
            const double exact = exactResult(block, i % 8, i / 8);
            largest = std::max(largest, std::abs(exact));
            // From about 511 a result may already wrap, so the comparison with a plain clamp stops
            // at 510.
            if (!inRange || std::abs(exact) > 510) continue;
            ASSERT_NEAR(samples[i / 8][i % 8], std::clamp(exact + 128, 0.0, 255.0), 1) << round;
        }
        // The limit lies near 1024 on both sides; the margin of 2 leaves room for rounding in the
        // integer transform.
        ASSERT_TRUE(inRange ? largest < 1026 : largest > 1022) << round;
    }
}

// Blocks of every kind, from empty to dense and from mild to out of range, with each choice of rows. Every third
// block has its coefficients in the first four rows and columns only, and one in six of those has one more just
// outside them.
TEST(InverseDct, EdgesAreRowsOfTheWholeTransform) {
    QuantTable steps;
    // The steps differ along rows and columns, so a transposed table would show: place 10 gets 1 +
    // 2 + 3 = 6, place 17 gets 8.
    for (size_t i = 0; i < kBlockSize; ++i) steps[i] = static_cast<uint16_t>(1 + i % kBlockSide + i / kBlockSide * 3);
    const Dequantizer dequant(steps);
    std::mt19937 random(2);
    for (int round = 0; round < 3000; ++round) {
        CoefficientBlock block = {};
        const int spread = 1 << (round % 12);
        const auto value = [&] { return static_cast<int16_t>(static_cast<int>(random() % (2 * spread)) - spread); };
        const bool inQuarter = round % 3 == 0;
        for (size_t i = 0, count = random() % (inQuarter ? kBlockSize / 4 : kBlockSize); i < count; ++i) {
            const size_t place = random() % kBlockSize;
            // Folds a place into the first four rows and columns: 37 goes to row 2, column 1,
            // which is index 17.
            block[inQuarter ? place / 16 * kBlockSide + place % 4 : place] = value();
        }
        if (inQuarter && round % 18 == 0) block[round % 36 == 0 ? 4 * kBlockSide + random() % 4 : random() % 4 + 4] = 1;

        SampleBlock samples;
        const bool inRange = inverseDct(dequant, block, samples);
        ASSERT_EQ(isInRange(dequant, block), inRange) << round;
        // The bits of chosen ask for the first, the last and the second row in that order, so 5
        // asks for the first and second. A row that is not asked for is passed as null.
        for (int chosen = 1; chosen < 8; ++chosen) {
            std::array<SampleRow, 3> rows = {};
            const auto row = [&](int which) { return (chosen >> which & 1) != 0 ? &rows[which] : nullptr; };
            ASSERT_EQ(inverseDctEdges(dequant, block, row(0), row(1), row(2)), inRange) << round;
            if (!inRange) continue;
            const std::array<SampleRow, 3> expected = {samples[0], samples[kBlockSide - 1], samples[1]};
            for (int which = 0; which < 3; ++which) {
                ASSERT_EQ(rows[which], row(which) ? expected[which] : SampleRow{}) << round << " " << chosen;
            }
        }
    }
}

}  // namespace
}  // namespace Reassembly::jpeg
