/*
 * Checks how blocks of a medium get into a memory window of limited size and are read from there.
 * A plan of block ranges is mapped, which loads as much as fits, and moving forward gives up
 * loaded pieces to make room for the next ones. The window tests run twice, with a stream that
 * copies and with one that lends its bytes, and must give the same result. Further down, a reader
 * and a fragment present separate blocks as continuous bytes.
 */
#include <gtest/gtest.h>

#include "io/Fragment.h"
#include "io/WindowReader.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"

namespace Reassembly::io {
namespace {

using test::Bytes;

/// Hands out its own bytes in place of copies.
class InPlaceStream : public test::MemoryStream {
public:
    explicit InPlaceStream(const Bytes& bytes) : MemoryStream(bytes), bytes_(bytes) {}

    bool isMemoryBased() const override { return true; }
    int64_t readInPlace(const uint8_t*& bytes, int64_t length) override {
        // The piece is taken at the current position before the seek moves it. Position and result
        // follow the size of the piece, not the length asked for.
        const ByteView piece = ByteView(bytes_).from(tellg(), length);
        bytes = piece.data();
        seekg(std::ssize(piece), SeekOrigin::Current);
        return std::ssize(piece);
    }

private:
    // Only a reference, so the bytes must outlive the stream.
    const Bytes& bytes_;
};

/// Room for three chunks of four blocks, over the blocks 2 to 41 and half of block 42.
struct Window : testing::TestWithParam<bool> {
    static constexpr FileSystemConfiguration kConfiguration{
        .blockSize = 512, .memoryLimit = 3 * 2048, .chunkSize = 2048, .byteOffset = 1024, .firstBlock = 2};

    /// The window holds exactly these blocks, each with the medium's bytes and zeros past its end.
    void expectLoaded(const BlockLayout& loaded) {
        EXPECT_EQ(window.getInMemoryBlockLayout(), loaded);
        Bytes padded = medium;
        test::padTo(padded, 512);
        for (BlockNumber block = 0; block < 50; ++block) {
            const ByteView expected = loaded.contains(block) ? ByteView(padded).slice(block * 512, 512) : ByteView();
            EXPECT_TRUE(std::ranges::equal(window.find(block), expected)) << "block " << block;
        }
    }

    // The order of these members matters: both streams are built from the medium, and the window
    // is built from one of the streams.
    const Bytes medium = test::noise(42 * 512 + 256);
    test::MemoryStream copying{medium};
    InPlaceStream inPlace{medium};
    MediaStream window{kConfiguration, GetParam() ? inPlace : copying};
    test::DiagnosticCapture log;
};

TEST_P(Window, WalksItsPlanAndFillsTheRoomThatShortPiecesLeave) {
    ASSERT_TRUE(window.map({{2, 7}, {10, 21}, {30, 30}, {36, 45}}));
    EXPECT_EQ(window.plannedBlocks(), 29);
    // The blocks 6 and 7 leave room in their chunk for 10 and 11.
    expectLoaded({{2, 7}, {10, 15}});

    // The second chunk takes 20, 21, 30 and 36, four blocks from three ranges, and the third 37 to
    // 40.
    ASSERT_TRUE(window.forward());
    expectLoaded({{16, 21}, {30, 30}, {36, 40}});
    EXPECT_FALSE(window.forward({17, 20})) << "no piece lies wholly inside";
    // 20, 21 and 30 are given up although the call fails: without a free chunk nothing new can be
    // loaded.
    EXPECT_FALSE(window.forward({20, 35})) << "the chunk of 20 and 21 still holds 36";
    expectLoaded({{16, 19}, {36, 40}});
    EXPECT_FALSE(window.hadShortRead());
    // Giving up 16 to 19 frees a whole chunk for the next blocks, from 41 on. The medium ends
    // within 42, hence the short read. The range may begin before the loaded blocks.
    ASSERT_TRUE(window.forward({13, 19}));
    expectLoaded({{36, 42}});
    EXPECT_TRUE(window.hadShortRead());

    // Ranges of one block, with a block between each two.
    const auto everyOther = [](BlockNumber first, BlockNumber last) {
        BlockLayout layout;
        for (BlockNumber block = first; block <= last; block += 2) layout.insert({block, block});
        return layout;
    };
    // These are 13 single blocks for 12 places, so 26 has to wait for the next step.
    ASSERT_TRUE(window.map(everyOther(2, 26)));
    expectLoaded(everyOther(2, 24));
    ASSERT_TRUE(window.forward());
    expectLoaded({{26, 26}});
    EXPECT_FALSE(window.forward()) << "the plan is done";
}

TEST_P(Window, RefusesWhatItCannotLoad) {
    EXPECT_FALSE(window.hasMoreToLoad());
    // Refused are a plan without blocks, one that starts before the first block 2, one behind the
    // medium's end, and one whose byte offsets would overflow 64 bits.
    for (const BlockLayout& layout : {BlockLayout{}, {{0, 5}}, {{100, 101}}, {{INT64_MAX - 1, INT64_MAX}}}) {
        EXPECT_FALSE(window.map(layout));
    }
    // A range may run far past the end as long as its beginning can be loaded.
    ASSERT_TRUE(window.map({{2, INT64_MAX}}));
    EXPECT_TRUE(window.hasMoreToLoad());
    // A new plan replaces the old one along with what was still to load.
    ASSERT_TRUE(window.map({{4, 5}}));
    EXPECT_FALSE(window.hasMoreToLoad());
    expectLoaded({{4, 5}});
}

INSTANTIATE_TEST_SUITE_P(CopyingAndInPlace, Window, testing::Bool());

TEST(WindowReader, ReadsAcrossChunksAndTellsWhyABlockIsMissing) {
    const Bytes medium = test::noise(12 * 512);
    const test::MemoryWindow partly(medium, 512, 8);
    const WindowReader reader(partly.window, 1);
    // The reader starts at block 1, so its offsets lie 512 bytes behind the medium's. This number
    // has its first byte at the end of block 3 and the other three in block 4.
    EXPECT_EQ(reader.u32(3 * 512 - 1, ByteOrder::Big), ByteView(medium).u32be(4 * 512 - 1));
    // The first byte is the last one of block 7, the second would be in block 8, which is not
    // loaded.
    EXPECT_EQ(reader.u16(7 * 512 - 1, ByteOrder::Little), std::nullopt);
    // Adding the start of the reader to this offset would wrap around to a loaded byte.
    EXPECT_EQ(reader.u8(UINT64_MAX), std::nullopt);
    EXPECT_EQ(reader.lastBlockOf(1024), 2);
    EXPECT_EQ(reader.missingBlockResult(), CarveResult::NeedMoreBlocks);
    // With the whole medium in the window, loading more cannot help.
    EXPECT_EQ(WindowReader(test::MemoryWindow(medium, 512).window, 0).missingBlockResult(), CarveResult::Stop);
}

TEST(Fragment, YieldsTheBytesOfItsBlocksInOrder) {
    const Bytes first{1, 2, 3};
    const Bytes second{4, 5};
    const MemoryBlock blocks[] = {MemoryBlock(7, first), MemoryBlock(8, second)};
    Fragment fragment(7);
    for (const MemoryBlock& block : blocks) fragment.addBlock(&block);

    Bytes read;
    for (auto byte = fragment.bytesBegin(); byte != fragment.bytesEnd(); ++byte) read.push_back(*byte);
    EXPECT_EQ(read, (Bytes{1, 2, 3, 4, 5}));
    auto skipping = fragment.bytesBegin();
    // Four bytes on skips the three of the first block and one of the second.
    skipping.advance(4);
    EXPECT_EQ(*skipping, 5);
}

}  // namespace
}  // namespace Reassembly::io
