/*
 * Checks block ranges and the layouts built from them at their edges. The block layout goes
 * through random changes beside a bitmap with one bit per block, whose simple operations give the
 * expected answer after each step. The file layout, by contrast, has to keep its ranges in the
 * order they were added.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "io/BlockLayout.h"
#include "io/FileLayout.h"

namespace Reassembly::io {
namespace {

TEST(BlockRange, NeverBecomesInvalidThroughASetter) {
    EXPECT_EQ(BlockRange(5, 3), BlockRange());
    BlockRange range(-2, -2);
    EXPECT_FALSE(range.set(5, 3));
    EXPECT_FALSE(range.setFirst(-1));
    EXPECT_FALSE(range.setEnd(-3));
    EXPECT_EQ(range, BlockRange(-2, -2));
    // The true count is 2^64, so the length stops at INT64_MAX instead of wrapping to 0.
    EXPECT_EQ(BlockRange(INT64_MIN, INT64_MAX).length(), INT64_MAX);
}

TEST(BlockLayout, AgreesWithABitmapUnderRandomChanges) {
    constexpr int kBlocks = 64;
    std::mt19937 random(1);
    BlockLayout layout;
    std::bitset<kBlocks> model;
    for (int step = 0; step < 5000; ++step) {
        const int first = random() % (kBlocks - 8);
        const BlockRange range(first, first + random() % 8);
        // Lengths run from 1 to 8 and the last block is at most 62, so the mask stays inside the
        // bitmap. Blocks 10 to 12 give 0b111 shifted by 10.
        const auto mask = std::bitset<kBlocks>((1u << range.length()) - 1) << first;
        const bool allHeld = (model & mask) == mask;
        ASSERT_EQ(layout.contains(range), allHeld);

        if (const int action = random() % 8; action < 5) {
            const bool noneHeld = (model & mask).none();
            ASSERT_EQ(layout.insert(range), noneHeld);
            if (noneHeld) model |= mask;
        } else if (action < 7) {
            ASSERT_EQ(layout.remove(range), allHeld);
            if (allHeld) model &= ~mask;
        } else {
            layout.subtract(range);
            model &= ~mask;
        }

        // A run starts where the block before is clear: blocks 3, 4 and 7 leave the bits 3 and 7,
        // so two runs. Touching ranges therefore have to be merged.
        const size_t runsInModel = (model & ~(model << 1)).count();
        ASSERT_EQ(layout.size(), runsInModel);
        for (int block = 0; block < kBlocks; ++block) ASSERT_EQ(layout.contains(block), model[block]);
    }
    EXPECT_FALSE(layout.insert({}));
}

TEST(FileLayout, MergesOnlyWithItsLastRangeAndRefusesOverlaps) {
    FileLayout layout;
    // 20 to 29 follows on from 19, but 30 to 39 was added last, so it stays apart.
    for (const BlockRange range : FileLayout{{0, 9}, {10, 19}, {30, 39}, {20, 29}}) EXPECT_TRUE(layout.add(range));
    EXPECT_FALSE(layout.add({5, 6}));
    EXPECT_FALSE(layout.add({}));
    EXPECT_EQ(layout, (FileLayout{{0, 19}, {30, 39}, {20, 29}}));
}

}  // namespace
}  // namespace Reassembly::io
