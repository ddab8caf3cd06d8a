/*
 * Checks the mapping that settles overlapping block sequences, and the iterator that walks a
 * layout with gaps. Insert compares a new sequence with the last one, so sequences must come in
 * order of their start. What it leaves overlapping is settled later by resolveOverlaps, and
 * removeEdgeHeader takes back the blocks of a header at the window's edge. Both mark an emptied
 * entry with -1 to -1 and leave it in place.
 */
#include <gmock/gmock.h>

#include "carving/collation/BlockMapping.h"
#include "carving/collation/BlockRangeIterator.h"
#include "carving/collation/Runs.h"
#include "support/DiagnosticCapture.h"

namespace Reassembly::test {
namespace {

using enum FileType;
using testing::ElementsAre;
using testing::ElementsAreArray;

BlockSequence header(BlockNumber first, BlockNumber last) {
    return {{first, last}, BlockType::Header, Gif, true};
}
BlockSequence footer(BlockNumber first, BlockNumber last, FileType type) {
    return {{first, last}, BlockType::Footer, type};
}
BlockSequence keyword(BlockNumber first, BlockNumber last, FileType type) {
    return {{first, last}, BlockType::Keyword, type};
}
BlockSequence unclaimed(BlockNumber first, BlockNumber last) {
    return {{first, last}};
}

TEST(BlockMapping, SettlesEachSequenceWithTheLastOne) {
    // A header takes its blocks from whatever came before: 5-12 is cut to 5-7 by one at 8, and is
    // replaced by one at 5. A footer of the same type counts when it ends the sequence, so 12-12
    // makes all of 5-12 a footer, while 8-9 is swallowed.
    const struct {
        const char* what;
        BlockSequence last, added;
        // With the same start the longer claimed sequence wins, and an unclaimed one merely
        // lengthens the last. Of two types, one inside the other is dropped, but one reaching
        // beyond cuts it: 5-10 and 9-12 become 5-8 and 9-12.
        std::vector<BlockSequence> expected;
    } cases[] = {
        {"neighbours", unclaimed(1, 1), unclaimed(2, 2), {unclaimed(1, 1), unclaimed(2, 2)}},
        {"a header cuts", keyword(5, 12, Png), header(8, 15), {keyword(5, 7, Png), header(8, 15)}},
        {"a header replaces", keyword(5, 12, Png), header(5, 6), {header(5, 6)}},
        {"a footer inside", keyword(5, 12, Jpeg), footer(8, 9, Jpeg), {keyword(5, 12, Jpeg)}},
        {"a footer at the end", keyword(5, 12, Jpeg), footer(12, 12, Jpeg), {footer(5, 12, Jpeg)}},
        {"same start, no longer", keyword(5, 6, Pdf), keyword(5, 6, Html), {keyword(5, 6, Pdf)}},
        {"same start, longer", footer(5, 6, Pdf), keyword(5, 7, Html), {keyword(5, 7, Html)}},
        {"same start, unclaimed", footer(5, 6, Pdf), unclaimed(5, 7), {footer(5, 7, Pdf)}},
        {"unclaimed extends", keyword(5, 11, Jpeg), unclaimed(10, 12), {keyword(5, 12, Jpeg)}},
        {"unclaimed is claimed", unclaimed(5, 7), footer(6, 6, Png), {footer(5, 7, Png)}},
        {"another type inside", keyword(5, 20, Png), keyword(9, 12, Html), {keyword(5, 20, Png)}},
        {"another type beyond", keyword(5, 10, Png), keyword(9, 12, Html), {keyword(5, 8, Png), keyword(9, 12, Html)}},
    };
    for (const auto& [what, last, added, expected] : cases) {
        BlockMapping mapping;
        // True means that the order was right, not that the sequence was kept: a swallowed one
        // returns true as well.
        EXPECT_TRUE(mapping.insert(last) && mapping.insert(added)) << what;
        EXPECT_THAT(mapping, ElementsAreArray(expected)) << what;
    }
}

TEST(BlockMapping, ReportsDisorderAndLetsAHeaderKeepItsBlocks) {
    const DiagnosticCapture diagnostics;
    BlockMapping mapping;
    mapping.insert(header(5, 9));
    EXPECT_FALSE(mapping.insert(unclaimed(3, 4)));
    // It lies inside the header 5-9, which is reported, yet the entry is added and stays until the
    // overlaps are resolved.
    mapping.insert(unclaimed(7, 7));
    mapping.insert(header(20, 24));
    mapping.insert(keyword(23, 26, Jpeg));
    EXPECT_TRUE(diagnostics.contains("_ERROR_  NS start ID 3 - 4 Less than OS start id 5 - 9\n"));
    EXPECT_TRUE(diagnostics.contains("should never occur in block mapping insert: 7 - 7\n"));

    // Headers win here: 7-7 is emptied, and 23-26 loses 23 and 24 to the header 20-24.
    mapping.resolveOverlaps();
    EXPECT_THAT(mapping, ElementsAre(header(5, 9), unclaimed(-1, -1), header(20, 24), keyword(25, 26, Jpeg)));
}

TEST(BlockMapping, GivesTheEdgeHeaderItsBlocks) {
    const DiagnosticCapture diagnostics;
    BlockMapping mapping;
    for (const auto& sequence : {unclaimed(1, 1), keyword(5, 11, Pdf), unclaimed(12, 12)}) mapping.insert(sequence);
    mapping.removeEdgeHeader({10, 15});
    EXPECT_THAT(mapping, ElementsAre(unclaimed(1, 1), keyword(5, 9, Pdf), unclaimed(-1, -1)));
    EXPECT_TRUE(
        diagnostics.contains("Block Sequence FT: 9 BT: 2, Range: 5 - 11, Perm: 0\nNew Block Sequence: 5 - 9\n\n"));
}

TEST(BlockRangeIterator, WalksAcrossGapsAndStaysAtTheEnd) {
    BlockRangeIterator walk({{5, 6}, {9, 9}});
    const BlockRangeIterator atStart = walk;
    // Current block, next block and blocks left, the current one included. At the end the iterator
    // stays on 9, so only the count of 0 tells that it is done.
    const std::array<int64_t, 3> steps[] = {{5, 6, 3}, {6, 9, 2}, {9, 9, 1}, {9, 9, 0}, {9, 9, 0}};
    for (const auto& expected : steps) {
        EXPECT_EQ((std::array{walk.current(), walk.nextBlock(), walk.remaining()}), expected);
        walk.next();
    }
    EXPECT_EQ(atStart.peek(2), 9);
    EXPECT_EQ(atStart.peek(3), kNoBlock);

    walk.assign({});
    walk.next();
    EXPECT_EQ((std::array{walk.current(), walk.nextBlock(), walk.remaining()}), (std::array<int64_t, 3>{-1, -1, 0}));
}

TEST(BlockRangeIterator, JumpsOverAnyNumberOfBlocks) {
    constexpr BlockNumber kFar = int64_t{1} << 60;
    BlockRangeIterator walk({{0, 9}, {20, kFar}, {kFar + 5, kFar + 6}});
    // Ten blocks use up 0-9, and the other two lead from 20 to 22.
    walk.advance(12);
    EXPECT_EQ(walk.current(), 22);
    EXPECT_EQ(walk.skipTo(3), 0);
    // The target lies in a gap, so the walk lands on the next block there is. It has passed 22 to
    // kFar, which is kFar - 21 blocks, far too many to step through singly.
    EXPECT_EQ(walk.skipTo(kFar + 2), kFar - 21);
    EXPECT_EQ(walk.current(), kFar + 5);
    EXPECT_EQ(walk.skipTo(INT64_MAX), 2);
}

}  // namespace
}  // namespace Reassembly::test
