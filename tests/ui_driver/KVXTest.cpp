/*
 * Drives the engine through loading, collation, window moves and recovery on generated media, and
 * checks its return values, the records it stores and the bytes of the photos it brings back. The
 * first tests take the window's size, the steps of loading and the writing of files on their own.
 * The fixture then lays five photos around the edges of three windows, and its tests scan that
 * image under different faults, limits, stops and orders of calls. The block numbers rest on
 * clusters of 4096 bytes, chunks of 4 MiB and windows of 256 MiB: if the engine's sizes change,
 * the photos no longer lie where the tests need them.
 */
#include "ui_driver/KVX.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "support/DefaultParams.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/Photos.h"
#include "support/RawFiles.h"
#include "support/cards/CardScan.h"
#include "ui_driver/WindowSize.h"

namespace Reassembly::test {
namespace {

constexpr uint32_t kMiB = 1 << 20;
constexpr int32_t kCluster = 4096;

// The fixture leaves as few as 100 clusters, or 409,600 bytes, between photos, so a larger crop or
// a higher quality could make one overwrite the next.
Bytes photo(size_t source) {
    return encodeJpeg(cropPhoto(scoringPhotos()[source], {800, 500}, 4), "-quality 97");
}

FragweaveParams defaultsWithTimeLimit(int32_t seconds) {
    FragweaveParams params = defaultParams();
    params.secs_forced_termination = seconds;
    return params;
}

TEST(WindowSize, HoldsAllRangesUpToALimit) {
    const auto sizeFor = [](const io::BlockLayout& blocks) { return computeMappingMemory(blocks, kCluster); };
    // 76,800 clusters are 300 MiB, which the limit cuts to 256 MiB.
    EXPECT_EQ(sizeFor({{0, 76'799}}), (WindowSize{256 * kMiB, 4 * kMiB}));
    // The number of blocks here is one more than an int64_t holds, so the sizing must reach the
    // limit without computing it.
    EXPECT_EQ(sizeFor({{0, INT64_MAX}}), (WindowSize{256 * kMiB, 4 * kMiB}));
    // The longest range has 1000 clusters, less than 4 MiB, so a chunk shrinks to 1000 x 4096 =
    // 4,096,000 bytes. The 2001 clusters in all need three of those.
    EXPECT_EQ(sizeFor({{0, 999}, {2000, 2999}, {4000, 4000}}), (WindowSize{12'288'000, 4'096'000}));
    // 2000 clusters are 8,192,000 bytes, rounded up to two whole chunks of 4 MiB.
    EXPECT_EQ(sizeFor({{0, 1999}}), (WindowSize{8 * kMiB, 4 * kMiB}));
    EXPECT_FALSE(sizeFor({}));
}

// The steps build on each other: each one supplies just one more thing that loading needs, so that
// the next failure comes to light. Reordering them changes which result is due.
TEST(KVX, TellsWhyALoadFailedAndRefusesWorkAfterIt) {
    TempStore temp;
    MemoryStream medium(noise(8 * kCluster));
    FileSystemConfiguration geometry{.blockSize = kCluster};
    KVX engine;
    // After each load, whatever its result, the other calls must agree with it: they work after
    // `Loaded` and refuse otherwise. No move is possible even after a good load, as the eight
    // blocks fit into one window.
    const auto load = [&](const io::BlockLayout& blocks, io::InputStream& stream) {
        const LoadResult result = engine.loadDisk(u"no such drive", blocks, geometry, temp.store, stream);
        io::BlockLayout collated;
        EXPECT_EQ(engine.collate(collated), result == LoadResult::Loaded);
        EXPECT_EQ(engine.recoverAllImages(temp.store), result == LoadResult::Loaded ? 1 : -1);
        EXPECT_FALSE(engine.mapNextBlocksInDisk(collated, kCluster, true));
        return result;
    };
    // The engine looks for its files in the current directory. This one starts out empty, which is
    // why the first `initXOV` fails.
    const CurrentDirectory here(temp.folder.path());
    const std::filesystem::path data = CORVANE_DATA_DIR;

    EXPECT_FALSE(engine.initXOV());
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::NotInitialized);
    for (const char* table : {kJpegRightProbabilityFile, kJpegWrongProbabilityFile}) copy(data / table, table);
    ASSERT_TRUE(engine.initXOV());
    EXPECT_EQ(load({}, medium), LoadResult::NothingToMap);
    io::BasicInputStream closed;
    EXPECT_EQ(load({{0, 7}}, closed), LoadResult::DriveNotOpen);
    {
        const DiagnosticCapture log;
        // The medium ends after block 7, so nothing of this range can be read.
        EXPECT_EQ(load({{100, 100'000}}, medium), LoadResult::MappingFailed);
        EXPECT_TRUE(log.contains("Mapping failed for memory at: 67108864\n_ERROR_ Could not find enough memory"));
    }
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::BadConfiguration);
    copy(data / "config.ini", "config.ini");
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::EngineFailed);

    // A configuration alone was not enough in the temporary folder; in the data folder the same
    // load finds the rest as well.
    const CurrentDirectory shipped(data);
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::Loaded);
    // The stop outlasts the work it was meant for: the load that has just succeeded is now
    // cancelled.
    EXPECT_EQ(engine.stopProcess(), KVX::Stage::Collation);
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::Cancelled);
}

TEST(KVX, ReportsAFileAsWrittenOnlyWhenAllOfItIs) {
    const TempDir folder;
    // The name has a letter outside ASCII and a character that takes two UTF-16 units, so a
    // conversion that goes unit by unit would break it.
    const std::u16string path = (folder / u"f\u00f6to \U0001F4F7").u16string();
    const Bytes bytes = noise(100'000);
    size_t offset = 0;
    // The source hands out pieces from offsets 0, 30,000, 60,000 and 90,000, the last of only
    // 10,000 bytes. A further call starts at 120,000, past the end, and has nothing left to give.
    EXPECT_TRUE(KVX::writeBufferToFile(
        path, [&] { return ByteView(bytes).from(std::exchange(offset, offset + 30'000), 30'000); }));
    EXPECT_EQ(readFile(path), bytes);
    // Nothing to write is a success, not a failure, and it must empty the file that the first call
    // filled.
    EXPECT_TRUE(KVX::writeBufferToFile(path, ByteView()));
    EXPECT_EQ(readFile(path), Bytes());

    EXPECT_FALSE(KVX::writeBufferToFile(path, [] { return std::nullopt; }));
    // `path` is a regular file by now, so nothing can be created beneath it.
    EXPECT_FALSE(KVX::writeBufferToFile(path + u"/inside", bytes));
    // A path cut at the zero character would name the file that already exists, and the write
    // would seem to succeed under the wrong name.
    EXPECT_FALSE(KVX::writeBufferToFile(path + u'\0' + u".jpg", bytes));
    // So few bytes stay in the stream's buffer until it is closed.
    EXPECT_FALSE(KVX::writeBufferToFile(u"/dev/full", bytesOf("x")));
}

/// A medium of three windows of 256 MiB each, mostly of zeros that the medium's file does not hold. The photos lie in a
/// range that the first window's edge cuts, after 63 chunks of zeros; the truncated one lies in the last window.
class WindowsTest : public testing::Test {
protected:
    // These are indexes into the album, so they must follow the order of the `place` calls in the
    // constructor.
    enum Photo { Whole, Broken, AcrossTheEdge, BrokenLater, Truncated };
    static constexpr int64_t kChunk = 4 * kMiB / kCluster;
    static constexpr int64_t kWindow = 256 * kMiB / kCluster;
    /// Where the range of the photos begins, and the first window ends.
    static constexpr BlockNumber kPhotos = kWindow - kChunk;
    // With chunks of 1024 blocks and windows of 65,536, the photos begin at block 64,512 and the
    // first window ends with block 65,535.
    static constexpr BlockNumber kEdge = kWindow - 1;
    /// The second range of zeros fills the second window and goes 7 blocks into the third, which then holds the range
    /// that begins here.
    static constexpr BlockNumber kLastRange = kPhotos + 1800 + (kWindow - kChunk - 400) + 7 + 100;

    WindowsTest() {
        blocks.insert({0, kPhotos - 1});
        blocks.insert({kPhotos, kPhotos + kChunk + 399});
        blocks.insert({kPhotos + 1800, kPhotos + 1800 + (kWindow - kChunk - 400) + 6});
        blocks.insert({kLastRange, kLastRange + 199});

        place(photo(0), kPhotos);
        // The rest lies before its header, so reading on from the header cannot find it.
        place(photo(1), kPhotos + 200, kPhotos + 100);
        // Five clusters, blocks 65,531 to 65,535, are in the first window, and the rest is in the
        // second.
        place(photo(2), kPhotos + kChunk - 5);
        place(photo(3), kPhotos + 1200, kPhotos + 1300);
        place(photo(4), kLastRange, kNoBlock);
        // Opening a file for both reading and writing does not create it, so it has to exist
        // before the first `overwrite`.
        writeFile(card.image, {});
        for (const auto& [at, bytes] : placed_) overwrite(at, bytes);
        resize_file(card.image, (kLastRange + 200) * kCluster);
    }

    // Keeps the other bytes of the image. A failed ASSERT leaves only this function, so the caller
    // goes on.
    void overwrite(BlockNumber at, ByteView bytes) {
        std::fstream file(card.image, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(at * kCluster);
        ASSERT_TRUE(file << bytes.text() << std::flush);
    }

    // `reassembled` tells whether the two photos in pieces should have come back too. The
    // truncated one never can, as its rest is nowhere on the medium, yet it must have a record.
    // The count at the end rules out second records for the same photo.
    void expectPhotos(CardScan& scan, bool reassembled) {
        const Score score = scan.score(album);
        EXPECT_TRUE(score.isExact(Whole));
        EXPECT_TRUE(score.isExact(AcrossTheEdge));
        EXPECT_EQ(score.isExact(Broken), reassembled);
        EXPECT_EQ(score.isExact(BrokenLater), reassembled);
        EXPECT_FALSE(score.isExact(Truncated));
        EXPECT_EQ(score.wronglyComplete(), 0);
        for (size_t i = 0; i < album.size(); ++i) EXPECT_TRUE(scan.recordOf(i)) << i;
        EXPECT_EQ(scan.store.typeIndex().countOf(FileType::Jpeg), album.size());
    }

    // Must stay before `card`, whose initializer uses it.
    TempDir folder;
    Album album;
    Card card{folder / "card.img", {.blockSize = kCluster}, {}, {}};
    io::BlockLayout blocks;

private:
    /// With `restAt`, all but the first six clusters go there, or nowhere.
    void place(const Bytes& file, BlockNumber at, std::optional<BlockNumber> restAt = {}) {
        const size_t first = restAt ? 6 * kCluster : file.size();
        placed_.emplace_back(at, Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(first)));
        // An empty optional compares less than any value, so this is false both for a photo in one
        // piece and for `kNoBlock`, whose rest is dropped.
        if (restAt > kNoBlock)
            placed_.emplace_back(*restAt, Bytes(file.begin() + static_cast<ptrdiff_t>(first), file.end()));
        album.push_back(file);
        // Notes only the block where the photo begins, not how far it reaches.
        card.layouts.push_back({{at, at}});
    }

    std::vector<std::pair<BlockNumber, Bytes>> placed_;
};

// Recovering after each window and recovering once at the end must give the same photos. The last
// scan never reassembles: it records the photos in pieces, but only the two unbroken ones come
// back exact.
TEST_F(WindowsTest, NothingIsLostAtAWindowChangeWheneverTheCallerRecovers) {
    for (const bool afterEachWindow : {false, true}) {
        CardScan scan(card);
        int windows = 0;
        ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
        ASSERT_TRUE(scan.collateAll(true, [&] {
            ++windows;
            // The recovery runs only when `afterEachWindow` is set, since `||` skips it otherwise.
            EXPECT_TRUE(!afterEachWindow || scan.engine.recoverAllImages(scan.store) == 1);
        }));
        EXPECT_GE(windows, 3);
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
        expectPhotos(scan, true);
    }

    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.collateAll(false));
    EXPECT_EQ(scan.engine.showFragmentedPhotos(scan.store, true), 1);
    expectPhotos(scan, false);
    EXPECT_EQ(scan.engine.getProgress(), 100);
}

TEST_F(WindowsTest, ABareHeaderNeverReplacesItsPath) {
    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    // Recovery comes first in each window, so that the call which records bare headers has a
    // finished path it could overwrite.
    ASSERT_TRUE(scan.collateAll(true, [&] {
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
        EXPECT_EQ(scan.engine.showFragmentedPhotos(scan.store, true), 1);
    }));
    expectPhotos(scan, true);
}

TEST_F(WindowsTest, ATimeOutIsToldFromAFailureAndKeepsThePathsAndLetsTheScanGoOn) {
    // The search reports a header that is too large, which gives the test a place to use up its time.
    Bytes tooLarge = flatJpeg(8, 8, 1000);
    // Height and width start five bytes after the SOF0 marker, behind the segment's length and the
    // precision. Both become 0x5050, or 20,560 pixels.
    put(tooLarge, ByteView(tooLarge).text().find("\xFF\xC0") + 5, bytesOf("\x50\x50\x50\x50"));
    overwrite(0, tooLarge);

    CardScan scan(card);
    io::BlockLayout collated;
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.engine.collate(collated));
    ASSERT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    {
        const DiagnosticCapture restoresTheSink;
        // The sleep uses up the whole limit of one second as soon as the search reports the
        // planted header, so the time-out does not depend on the machine's speed.
        setDiagnosticSink([](std::string_view line) {
            if (line.find("(too large)") != line.npos) std::this_thread::sleep_for(std::chrono::seconds(1));
        });
        scan.engine.setFragweaveParams(defaultsWithTimeLimit(1));
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), -2);
    }
    EXPECT_TRUE(scan.score(album).isExact(Broken));

    // The later photo must still be reassembled under a limit of 0, so 0 cannot mean that the time
    // is up at once.
    scan.engine.setFragweaveParams(defaultsWithTimeLimit(0));
    ASSERT_TRUE(scan.engine.mapNextBlocksInDisk(collated, kCluster, true));
    ASSERT_TRUE(scan.collateAll());
    EXPECT_TRUE(scan.score(album).isExact(Broken));
    EXPECT_TRUE(scan.score(album).isExact(BrokenLater));
}

TEST_F(WindowsTest, TheScanGoesOnAfterALostEdgeHeaderButIsNotCalledWhole) {
    const DiagnosticCapture log;
    MemoryStream failsForAWhile(readFile(card.image), [&](int64_t offset, int64_t) {
        // Reading fails at the first block after the edge until the engine has given the header
        // up; from then on the medium is sound, so only that photo is lost.
        const bool fails = offset == (kEdge + 1) * kCluster && !log.contains("Edge header lost");
        return fails ? std::optional(MemoryDevice::ReadResult{.error = EIO}) : std::nullopt;
    });
    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks, failsForAWhile), LoadResult::Loaded);
    EXPECT_FALSE(scan.collateAll(false));
    EXPECT_TRUE(log.contains("_ERROR_ Edge header lost: " + std::to_string(kEdge - 4) + " - " + std::to_string(kEdge)));
    EXPECT_FALSE(scan.recordOf(AcrossTheEdge));
    EXPECT_TRUE(scan.recordOf(BrokenLater) && scan.recordOf(Truncated));
}

TEST_F(WindowsTest, ALoopOnWhetherThereIsMoreToMapEndsWhateverTheMediumDoes) {
    std::optional<DiagnosticCapture> log;
    // Imitates a bad block: a read that starts on it fails, and one that runs into it comes back
    // short. If block 100 is bad, a read of four clusters from block 98 yields 8192 bytes. Without
    // `forGood` the block heals once the edge header is lost.
    const auto failsAt = [&](BlockNumber block, bool forGood = true) {
        return [=, &log](int64_t offset, int64_t length) -> std::optional<MemoryDevice::ReadResult> {
            const int64_t bad = block * kCluster;
            if (offset > bad || offset + length <= bad || (!forGood && log->contains("Edge header lost"))) return {};
            return offset == bad ? MemoryDevice::ReadResult{.error = EIO}
                                 : MemoryDevice::ReadResult{.bytes = bad - offset};
        };
    };
    struct Case {
        const char* medium;
        MemoryDevice::Fault fault;
        bool stopped = false;
    };
    const Case cases[] = {
        {"sound", {}},
        {"unreadable in the middle of a window's last range", failsAt(kLastRange + 100)},
        {"unreadable where the window moves to", failsAt(kEdge + 1)},
        {"unreadable while the edge header waits", failsAt(kEdge + 1, false)},
        {"sound, but stopped", {}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.medium);
        // Each case needs a log of its own: a message left from the case before would heal the
        // temporary fault before it ever struck.
        log.reset();
        log.emplace();
        MemoryStream medium(readFile(card.image), test.fault);
        CardScan scan(card);
        ASSERT_EQ(scan.load(blocks, medium), LoadResult::Loaded);

        // The loop of a user interface that trusts `isThereMoreToMap` alone. The bound turns a hang into a failure.
        io::BlockLayout collated;
        bool failed = !scan.engine.collate(collated);
        if (test.stopped) scan.engine.stopProcess();
        int moves = 0;
        for (; scan.engine.isThereMoreToMap() && moves < 10; ++moves) {
            // `|=` does not short-circuit, so the window moves and is collated even after a
            // failure, as in a caller that ignores the results.
            failed |= !scan.engine.mapNextBlocksInDisk(collated, kCluster, true);
            collated.clear();
            failed |= !scan.engine.collate(collated);
        }
        EXPECT_LT(moves, 10);
        EXPECT_EQ(failed, test.fault || test.stopped);
        // A fault on the medium does not keep the photos found so far from being recovered; a stop
        // does.
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store) == 1, !test.stopped);
    }
}

TEST_F(WindowsTest, APhotoThatTheEndOfTheMediumCutsOffIsRecordedAsFarAsItGoes) {
    // The last block left is 65,533, so three clusters remain of the photo that begins at 65,531.
    resize_file(card.image, (kEdge - 1) * kCluster);
    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    EXPECT_FALSE(scan.collateAll());
    EXPECT_FALSE(scan.recordOf(AcrossTheEdge).value().flags.has(RecordFlag::LayoutIntact));
}

TEST_F(WindowsTest, APassOverNothingButRefusedBlocksDoesNotEndTheScan) {
    // After the whole photo come a GIF signature without a picture and zeros, of which the second pass uses nothing.
    const int64_t clusters = ceilDiv<int64_t>(std::ssize(album[Whole]), kCluster);
    blocks.subtract({kPhotos + clusters, kPhotos + 1799});
    overwrite(kPhotos + 1800, bytesOf("GIF89a"));

    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    // No collated blocks are passed, so the move is refused, but this must not spoil the scan that
    // follows.
    EXPECT_FALSE(scan.engine.mapNextBlocksInDisk({}, kCluster, true));
    EXPECT_TRUE(scan.collateAll());
    EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    // This photo lies in the last range, so its record shows that the scan got past the pass that
    // used nothing.
    EXPECT_TRUE(scan.recordOf(Truncated));
}

TEST_F(WindowsTest, AStoreThatRefusesIsAFailure) {
    // Empty records go in until one is refused. Loading and collating do not get this store, so
    // they succeed, and the two calls that do must report -1.
    TempStore full(64 << 10);
    remove_all(full.folder.path());
    while (full.store.insert(full.store.nextId(), {}, RecordState::Active)) continue;

    CardScan scan(card);
    io::BlockLayout collated;
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.engine.collate(collated));
    EXPECT_EQ(scan.engine.recoverAllImages(full.store), -1);
    EXPECT_EQ(scan.engine.showFragmentedPhotos(full.store, true), -1);
}

TEST_F(WindowsTest, AnotherThreadMayPollAndStopAtAnyTime) {
    for (const KVX::Stage stage : {KVX::Stage::Collation, KVX::Stage::Reassembly}) {
        CardScan scan(card);
        // Declared after `scan`, so it is stopped and joined before the engine is destroyed, even
        // when an ASSERT leaves the test early.
        std::jthread poller([&](const std::stop_token& done) {
            while (!done.stop_requested()) {
                EXPECT_LE(std::max(scan.engine.getProgress(), scan.engine.getCollationProgress()), 100);
                std::ignore = scan.engine.getCollationStatus();
                std::this_thread::yield();
            }
        });
        ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
        EXPECT_FALSE(scan.collateAll(true, [&] {
            if (stage == KVX::Stage::Reassembly) scan.engine.recoverAllImages(scan.store);
            // The temporary thread is joined at the end of this statement, so the stop has taken
            // effect before the callback returns.
            std::jthread([&] { EXPECT_EQ(scan.engine.stopProcess(), stage); });
        }));
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), -1);
        // The stop comes in the first window. By then recovery has added the broken photo to the
        // whole one, while collation alone has found just the whole one.
        EXPECT_EQ(scan.score(album).exact(), stage == KVX::Stage::Reassembly ? 2 : 1);
    }
}

TEST(KVX, AHeaderWaitsForItsRestWhileTheWindowSlides) {
    constexpr int64_t kChunk = 4 * kMiB / kCluster;
    // Two photos of 4 to 8 MiB, so that each fills a chunk of the window that is freed once the photo is whole.
    const auto large = [](size_t source) {
        return encodeJpeg(cropPhoto(scoringPhotos()[source], {4000, 3000}), "-quality 100");
    };
    const TempDir folder;
    const Album album = {photo(0), large(7), large(8)};
    for (const Bytes& photo : {album[1], album[2]}) ASSERT_TRUE(photo.size() > 4 * kMiB && photo.size() < 8 * kMiB);
    const Card card{folder / "card.img", {.blockSize = kCluster}, {}, {}};
    writeFile(card.image, {});
    std::fstream medium(card.image, std::ios::binary | std::ios::in | std::ios::out);
    io::BlockLayout blocks;
    // The range covers `clusters` or what the bytes need, whichever is more: six clusters of bytes
    // at block 100 give 100 to 105. Padding is not written, and reads as zeros because later
    // writes lie beyond it.
    const auto addRange = [&](BlockNumber first, ByteView bytes, int64_t clusters = 0) {
        medium.seekp(first * kCluster);
        medium << bytes.text();
        blocks.insert({first, first + std::max(clusters, ceilDiv(std::ssize(bytes), kCluster)) - 1});
    };
    // 60 chunks of zeros, then one that the header, a stray cluster and zeros fill. The large photos each begin a
    // range of two chunks, the second of which the window's edge cuts: only the first photo's chunk is freed after the
    // first pass, and only the second's after the second, while the header waits for its rest.
    constexpr BlockNumber kHeader = 60 * kChunk + 100;
    addRange(0, {}, 60 * kChunk);
    addRange(kHeader, ByteView(album[0]).from(0, 6 * kCluster));
    addRange(kHeader + 100, ByteView(photo(3)).from(kCluster, kCluster));
    // 6 clusters of the header, 1 stray and 1017 of zeros make up exactly the 1024 of a chunk.
    addRange(kHeader + 200, {}, kChunk - 7);
    addRange(kHeader + 2 * kChunk, album[1], 2 * kChunk);
    addRange(kHeader + 5 * kChunk, album[2], 2 * kChunk);
    addRange(kHeader + 8 * kChunk, ByteView(album[0]).from(6 * kCluster));
    ASSERT_TRUE(medium << std::flush);
    medium.close();

    CardScan scan(card);
    int passes = 0;
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.collateAll(true, [&] { ++passes; }));
    EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    EXPECT_GE(passes, 3);
    // The first photo counts only if its header outlived the window moves until its rest, in the
    // last range, was mapped.
    EXPECT_EQ(scan.score(album).exact(), album.size());
}

TEST(Cards, PhotosComeBackHoweverTheyAreScattered) {
    const TempDir folder;
    const Album album = {photo(0), photo(1), photo(2), photo(3)};
    for (const Scatter scatter : {Scatter::Contiguous, Scatter::TwoInOrder, Scatter::TwoReversed, Scatter::Braided,
                                  Scatter::Shuffled, Scatter::MiddleMissing}) {
        SCOPED_TRACE(static_cast<int>(scatter));
        const Card card = makeCard(folder / "card.img", album, {.scatter = scatter, .dirtySlack = true});
        CardScan scan(card);
        ASSERT_TRUE(scan.run());
        const Score score = scan.score(album);
        // With the middle gone no photo can be exact, but each must still get a record, and none
        // may be passed off as complete.
        EXPECT_EQ(score.exact(), scatter == Scatter::MiddleMissing ? 0 : album.size());
        EXPECT_EQ(score.wronglyComplete(), 0);
        for (size_t i = 0; i < album.size(); ++i) EXPECT_TRUE(scan.recordOf(i));
    }
}

}  // namespace
}  // namespace Reassembly::test
