/*
 * Lays sample files, pieces of broken JPEGs or plain noise on a medium in memory, runs the
 * collation over it and compares what it found with where the pieces were laid. Medium does the
 * laying and returns block numbers, which the tests keep as the expected places. The fixture gives
 * Medium and the collation the same block size, so that their block numbers agree, and each test
 * runs once for each of three sizes. The last test also drives the window forward by hand, pass
 * after pass.
 */
#include <gmock/gmock.h>

#include <random>

#include "carving/collation/CarverSet.h"
#include "carving/collation/Runs.h"
#include "io/FileLayoutToByteStream.h"
#include "support/Collation.h"
#include "support/Photos.h"
#include "support/SampleFiles.h"

// Passes over real files, with the files in data/.

namespace Reassembly::test {
namespace {

/// Lays pieces one after another, each from the start of a block.
struct Medium {
    /// The slack of the last block keeps older data, which is noise.
    BlockNumber add(ByteView piece) {
        // Each add leaves bytes at a block boundary, so the division below is exact. With blocks
        // of 512 bytes, a piece of 700 bytes added at 1024 gets 324 bytes of noise, the result is
        // block 2 and the next piece starts at 2048.
        const size_t start = bytes.size();
        append(bytes, piece);
        append(bytes, noise(roundUp(bytes.size(), blockSize) - bytes.size(), start));
        return static_cast<BlockNumber>(start / blockSize);
    }

    /// Two blocks of noise, text or zeros.
    void addFiller(size_t kind) {
        const size_t size = 2 * blockSize;
        add(kind % 3 == 0 ? noise(size, kind) : kind % 3 == 1 ? prose(size, kind) : Bytes(size));
    }

    // Stays the first member: Medium{size} sets it by position and leaves bytes empty.
    size_t blockSize;
    Bytes bytes = {};
};

class ShippedData : public testing::TestWithParam<int32_t> {
public:
    // The result runs parallel to files: starts[i] is the first block of files[i].
    std::vector<BlockNumber> addBetweenFillers(const std::vector<SampleFile>& files) {
        std::vector<BlockNumber> starts;
        for (const SampleFile& file : files) {
            // The number of files laid so far picks the filler, so noise, text and zeros take
            // turns before the files.
            medium.addFiller(starts.size());
            starts.push_back(medium.add(file.bytes));
        }
        // The last file is followed by other data too, not by the end of the medium.
        medium.addFiller(0);
        return starts;
    }

    const CollationSetup setup{.blockSize = GetParam()};
    Medium medium{static_cast<size_t>(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(BlockSize, ShippedData, testing::Values(512, 4096, 32768), testing::PrintToStringParamName());

TEST_P(ShippedData, FindsEveryFileWithItsCarversExtentAndStoresThePicturesExactly) {
    const std::vector<SampleFile> files = sampleFiles();
    const std::vector<BlockNumber> starts = addBetweenFillers(files);
    Collation collation(medium.bytes, setup);
    ASSERT_TRUE(collation.pass());

    const CurrentDirectory data(CORVANE_DATA_DIR);
    // A second set of carvers over the same window supplies the expected extents, so none is
    // written down here.
    CarverSet carvers(collation.window);
    ASSERT_TRUE(carvers.createCarvers());
    io::FileLayoutToByteStream reader({.blockSize = GetParam(), .diskEnd = std::ssize(medium.bytes)}, collation.stream);

    // The loop looks only at the known starts; a false header anywhere else shows in this count
    // alone.
    EXPECT_EQ(collation.engine.headers().size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, type, bytes] = files[i];
        SCOPED_TRACE(name);
        const Header* header = collation.engine.headers().findById(starts[i]);
        ASSERT_NE(header, nullptr);
        const Carve carve = carvers.carveHeaderHit(type, starts[i]);
        EXPECT_EQ(header->fileType(), type);
        EXPECT_EQ(header->blockRange(), io::BlockRange(starts[i], carve.endBlock));

        const auto record = collation.storedAt(starts[i]);
        // A file whose carver finds no end has its header in the engine but no record in the
        // store.
        EXPECT_EQ(record.has_value(), carve.result == CarveResult::EndFound);
        if (type != FileType::Jpeg && type != FileType::Png && type != FileType::Gif) continue;
        Bytes stored(bytes.size());
        ASSERT_TRUE(record && reader.random_read(stored, record->layout));
        EXPECT_TRUE(stored == bytes);
        // The stored size counts whole blocks: a file of 700 bytes in blocks of 512 is recorded
        // with 1024, though only its own 700 bytes are compared above.
        EXPECT_EQ(record->size, roundUp<int64_t>(std::ssize(bytes), GetParam()));
    }
}

TEST_P(ShippedData, BinsEveryPieceOfABrokenJpegFromItsFirstBlock) {
    // Other files open other bins, which compete for the pieces.
    addBetweenFillers({{"", {}, samplePicture("png")}, {"", {}, sampleZip()}, {"", {}, buildCompoundFile(8)}});
    // The pieces below leave out the beginning of their photo, so the first 1024 bytes of another
    // JPEG supply a header of that type.
    medium.add(ByteView(sampleJpeg("-quality 98")).from(0, 1024));

    std::vector<io::BlockRange> pieces;
    for (const char* options : {"-quality 97 -sample 1x1", "-quality 95 -restart 1"}) {
        const Bytes photo = encodeJpeg(cropPhoto(scoringPhotos()[1], {1600, 1200}), options);
        const size_t pieceSize = roundUp(photo.size() / 8, medium.blockSize);
        // Starting at pieceSize skips the part with the photo's header. A photo of 100000 bytes in
        // blocks of 4096 gives a pieceSize of 16384 and six pieces, the last with 1696 bytes.
        for (size_t offset = pieceSize; offset < photo.size(); offset += pieceSize) {
            medium.addFiller(pieces.size());
            const BlockNumber first = medium.add(ByteView(photo).from(offset, pieceSize));
            pieces.emplace_back(first, medium.bytes.size() / medium.blockSize - 1);
        }
    }
    Collation collation(medium.bytes, setup);
    ASSERT_TRUE(collation.pass());

    const Bin& bin = *collation.bin(FileType::Jpeg);
    for (const io::BlockRange& piece : pieces) {
        // The body moves block on by the length of the record found there, so the records must
        // cover the piece without a hole. A piece at 40 to 47 held as 40 to 44 and 45 to 47 is
        // looked up at 40 and at 45.
        for (BlockNumber block = piece.first(); block <= piece.last();) {
            const Fragment* fragment = bin.fragments().findById(block);
            if (!fragment) fragment = bin.footers().findById(block);
            ASSERT_NE(fragment, nullptr) << "block " << block;
            // A record that reached into the filler beside the piece would fail here.
            EXPECT_TRUE(piece.contains(fragment->blockRange()));
            block += std::ssize(fragment->blocks());
        }
    }
}

TEST_P(ShippedData, StoresNothingFromNoise) {
    Collation collation(noise(16 << 20), {.blockSize = GetParam(), .chunkBlocks = 64});
    ASSERT_TRUE(collation.pass());
    EXPECT_THAT(collation.engine.headers(), testing::IsEmpty());
    EXPECT_THAT(collation.store.beginRecoveredIds(), testing::IsEmpty());
    EXPECT_EQ(collation.engine.progressPercent(), 100);
}

TEST_P(ShippedData, GetsThroughADamagedMediumAndGivesNoBlockToTwoRecords) {
    addBetweenFillers(sampleFiles());
    const auto blockCount = static_cast<BlockNumber>(medium.bytes.size() / medium.blockSize);

    // Seed 1 leaves the plan whole; seed 6 takes out up to five single blocks, fewer if a number
    // is drawn twice.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        std::mt19937_64 random(seed);
        io::BlockLayout plan{{0, blockCount - 1}};
        for (uint64_t gap = 1; gap < seed; ++gap) {
            const auto block = static_cast<BlockNumber>(random() % blockCount);
            plan.subtract({block, block});
        }
        Collation collation(damaged(medium.bytes, size_t{1} << (2 * seed + 4), seed),
                            {.blockSize = GetParam(), .windowBlocks = 32, .plan = plan});

        // Outlives the windows, so a block given to records of two different windows is noticed as
        // well.
        io::BlockLayout recorded;
        for (bool moved = true; moved;) {
            ASSERT_TRUE(collation.pass()) << collation.diagnostics.text();
            for (const Fragment* record : collation.engine.records()) {
                ASSERT_TRUE(plan.contains(record->blockRange()) && recorded.insert(record->blockRange()));
            }
            collation.engine.resetWindow();
            const auto edge = collation.engine.edgeHeader();
            // A header left at the window's edge must be seen again from its start: if it begins
            // at block 25, the window moves on past blocks 0 to 24 only.
            moved = edge ? collation.window.forward({0, edge->first() - 1}) : collation.window.forward();
        }
        // The loop also ends when forward fails, so this shows that it ended because the medium
        // was used up.
        EXPECT_FALSE(collation.window.hasMoreToLoad());
    }
}

}  // namespace
}  // namespace Reassembly::test
