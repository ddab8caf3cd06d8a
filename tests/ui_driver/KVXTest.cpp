#include "ui_driver/KVX.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    EXPECT_EQ(sizeFor({{0, 76'799}}), (WindowSize{256 * kMiB, 4 * kMiB}));
    EXPECT_EQ(sizeFor({{0, INT64_MAX}}), (WindowSize{256 * kMiB, 4 * kMiB}));
    EXPECT_EQ(sizeFor({{0, 999}, {2000, 2999}, {4000, 4000}}), (WindowSize{12'288'000, 4'096'000}));
    EXPECT_EQ(sizeFor({{0, 1999}}), (WindowSize{8 * kMiB, 4 * kMiB}));
    EXPECT_FALSE(sizeFor({}));
}

TEST(KVX, TellsWhyALoadFailedAndRefusesWorkAfterIt) {
    TempStore temp;
    MemoryStream medium(noise(8 * kCluster));
    FileSystemConfiguration geometry{.blockSize = kCluster};
    KVX engine;
    const auto load = [&](const io::BlockLayout& blocks, io::InputStream& stream) {
        const LoadResult result = engine.loadDisk(u"no such drive", blocks, geometry, temp.store, stream);
        io::BlockLayout collated;
        EXPECT_EQ(engine.collate(collated), result == LoadResult::Loaded);
        EXPECT_EQ(engine.recoverAllImages(temp.store), result == LoadResult::Loaded ? 1 : -1);
        EXPECT_FALSE(engine.mapNextBlocksInDisk(collated, kCluster, true));
        return result;
    };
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
        EXPECT_EQ(load({{100, 100'000}}, medium), LoadResult::MappingFailed);
        EXPECT_TRUE(log.contains("Mapping failed for memory at: 67108864\n_ERROR_ Could not find enough memory"));
    }
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::BadConfiguration);
    copy(data / "config.ini", "config.ini");
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::EngineFailed);

    const CurrentDirectory shipped(data);
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::Loaded);
    EXPECT_EQ(engine.stopProcess(), KVX::Stage::Collation);
    EXPECT_EQ(load({{0, 7}}, medium), LoadResult::Cancelled);
}

TEST(KVX, ReportsAFileAsWrittenOnlyWhenAllOfItIs) {
    const TempDir folder;
    const std::u16string path = (folder / u"f\u00f6to \U0001F4F7").u16string();
    const Bytes bytes = noise(100'000);
    size_t offset = 0;
    EXPECT_TRUE(KVX::writeBufferToFile(
        path, [&] { return ByteView(bytes).from(std::exchange(offset, offset + 30'000), 30'000); }));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_TRUE(KVX::writeBufferToFile(path, ByteView()));
    EXPECT_EQ(readFile(path), Bytes());

    EXPECT_FALSE(KVX::writeBufferToFile(path, [] { return std::nullopt; }));
    EXPECT_FALSE(KVX::writeBufferToFile(path + u"/inside", bytes));
    EXPECT_FALSE(KVX::writeBufferToFile(path + u'\0' + u".jpg", bytes));
    // So few bytes stay in the stream's buffer until it is closed.
    EXPECT_FALSE(KVX::writeBufferToFile(u"/dev/full", bytesOf("x")));
}

/// A medium of three windows. Each free range counts as a whole chunk, so single clusters use a window up cheaply.
class WindowsTest : public testing::Test {
protected:
    enum Photo { Whole, Broken, AcrossTheEdge, BrokenLater, Truncated };
    static constexpr int64_t kChunk = 4 * kMiB / kCluster;

    WindowsTest() {
        addSingleClusters(0, 63);
        blocks.insert({200, 200 + kChunk + 399});
        addSingleClusters(2000, 70);
        blocks.insert({2200, 2399});

        place(photo(0), 200);
        place(photo(1), 400, 300);
        place(photo(2), 200 + kChunk - 5);
        place(photo(3), 1400, 1500);
        place(photo(4), 2200, kNoBlock);
        writeFile(card.image, medium_);
    }

    void overwrite(BlockNumber at, ByteView bytes) {
        put(medium_, at * kCluster, bytes);
        writeFile(card.image, medium_);
    }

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

    TempDir folder;
    Album album;
    Card card{folder / "card.img", {.blockSize = kCluster}, {}, {}};
    io::BlockLayout blocks;

private:
    void addSingleClusters(BlockNumber first, int count) {
        for (int i = 0; i < count; ++i) blocks.insert({first + 2 * i, first + 2 * i});
    }

    /// With `restAt`, all but the first six clusters go there, or nowhere.
    void place(const Bytes& file, BlockNumber at, std::optional<BlockNumber> restAt = {}) {
        const size_t first = restAt ? 6 * kCluster : file.size();
        put(medium_, at * kCluster, ByteView(file).from(0, first));
        if (restAt > kNoBlock) put(medium_, *restAt * kCluster, ByteView(file).from(first));
        album.push_back(file);
        card.layouts.push_back({{at, at}});
    }

    Bytes medium_ = Bytes(2400 * kCluster);
};

TEST_F(WindowsTest, NothingIsLostAtAWindowChangeWheneverTheCallerRecovers) {
    for (const bool afterEachWindow : {false, true}) {
        CardScan scan(card);
        int windows = 0;
        ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
        ASSERT_TRUE(scan.collateAll(true, [&] {
            ++windows;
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
    ASSERT_TRUE(scan.collateAll(true, [&] {
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
        EXPECT_EQ(scan.engine.showFragmentedPhotos(scan.store, true), 1);
    }));
    expectPhotos(scan, true);
}

TEST_F(WindowsTest, ATimeOutIsToldFromAFailureAndKeepsThePathsAndLetsTheScanGoOn) {
    // The search reports a header that is too large, which gives the test a place to use up its time.
    Bytes tooLarge = flatJpeg(8, 8, 1000);
    put(tooLarge, ByteView(tooLarge).text().find("\xFF\xC0") + 5, bytesOf("\x50\x50\x50\x50"));
    overwrite(0, tooLarge);

    CardScan scan(card);
    io::BlockLayout collated;
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.engine.collate(collated));
    ASSERT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    {
        const DiagnosticCapture restoresTheSink;
        setDiagnosticSink([](std::string_view line) {
            if (line.find("(too large)") != line.npos) std::this_thread::sleep_for(std::chrono::seconds(1));
        });
        scan.engine.setFragweaveParams(defaultsWithTimeLimit(1));
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), -2);
    }
    EXPECT_TRUE(scan.score(album).isExact(Broken));

    scan.engine.setFragweaveParams(defaultsWithTimeLimit(0));
    ASSERT_TRUE(scan.engine.mapNextBlocksInDisk(collated, kCluster, true));
    ASSERT_TRUE(scan.collateAll());
    EXPECT_TRUE(scan.score(album).isExact(Broken));
    EXPECT_TRUE(scan.score(album).isExact(BrokenLater));
}

TEST_F(WindowsTest, TheScanGoesOnAfterALostEdgeHeaderButIsNotCalledWhole) {
    const DiagnosticCapture log;
    MemoryStream failsForAWhile(readFile(card.image), [&](int64_t offset, int64_t) {
        const bool fails = offset == (200 + kChunk) * kCluster && !log.contains("Edge header lost");
        return fails ? std::optional(MemoryDevice::ReadResult{.error = EIO}) : std::nullopt;
    });
    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks, failsForAWhile), LoadResult::Loaded);
    EXPECT_FALSE(scan.collateAll(false));
    EXPECT_TRUE(log.contains("_ERROR_ Edge header lost: 1219 - 1223"));
    EXPECT_FALSE(scan.recordOf(AcrossTheEdge));
    EXPECT_TRUE(scan.recordOf(BrokenLater) && scan.recordOf(Truncated));
}

TEST_F(WindowsTest, ALoopOnWhetherThereIsMoreToMapEndsWhateverTheMediumDoes) {
    std::optional<DiagnosticCapture> log;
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
        {"unreadable in the middle of a window's last range", failsAt(2300)},
        {"unreadable where the window moves to", failsAt(200 + kChunk)},
        {"unreadable while the edge header waits", failsAt(200 + kChunk, false)},
        {"sound, but stopped", {}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.medium);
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
            failed |= !scan.engine.mapNextBlocksInDisk(collated, kCluster, true);
            collated.clear();
            failed |= !scan.engine.collate(collated);
        }
        EXPECT_LT(moves, 10);
        EXPECT_EQ(failed, test.fault || test.stopped);
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store) == 1, !test.stopped);
    }
}

TEST_F(WindowsTest, APhotoThatTheEndOfTheMediumCutsOffIsRecordedAsFarAsItGoes) {
    resize_file(card.image, (200 + kChunk - 2) * kCluster);
    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    EXPECT_FALSE(scan.collateAll());
    EXPECT_FALSE(scan.recordOf(AcrossTheEdge).value().flags.has(RecordFlag::LayoutIntact));
}

TEST_F(WindowsTest, APassOverNothingButRefusedBlocksDoesNotEndTheScan) {
    // The whole photo is a range of its own, so the window moves by one range: a GIF signature without a picture.
    const int64_t clusters = ceilDiv<int64_t>(std::ssize(album[Whole]), kCluster);
    blocks.subtract({200 + clusters, 1999});
    overwrite(2000, bytesOf("GIF89a"));

    CardScan scan(card);
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    EXPECT_FALSE(scan.engine.mapNextBlocksInDisk({}, kCluster, true));
    EXPECT_TRUE(scan.collateAll());
    EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    EXPECT_TRUE(scan.recordOf(Truncated));
}

TEST_F(WindowsTest, AStoreThatRefusesIsAFailure) {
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
            std::jthread([&] { EXPECT_EQ(scan.engine.stopProcess(), stage); });
        }));
        EXPECT_EQ(scan.engine.recoverAllImages(scan.store), -1);
        EXPECT_EQ(scan.score(album).exact(), stage == KVX::Stage::Reassembly ? 2 : 1);
    }
}

TEST(KVX, AHeaderWaitsForItsRestWhileTheWindowSlides) {
    const TempDir folder;
    const Album album = {photo(0), photo(1), photo(2)};
    const Card card{folder / "card.img", {.blockSize = kCluster}, {}, {}};
    Bytes medium;
    io::BlockLayout blocks;
    const auto addRange = [&](BlockNumber first, ByteView bytes) {
        put(medium, first * kCluster, bytes);
        blocks.insert({first, first + ceilDiv(std::ssize(bytes), kCluster) - 1});
    };
    // These, the header and a stray cluster leave the window room for one range. Each whole photo frees that again.
    for (BlockNumber block = 0; block < 2 * 61; block += 2) blocks.insert({block, block});
    addRange(200, ByteView(album[0]).from(0, 6 * kCluster));
    addRange(300, ByteView(photo(3)).from(kCluster, kCluster));
    addRange(400, album[1]);
    addRange(600, album[2]);
    addRange(800, ByteView(album[0]).from(6 * kCluster));
    addRange(1000, Bytes(4 * kMiB));  // Without a long range the chunks would be small, and all would fit.
    writeFile(card.image, medium);

    CardScan scan(card);
    int passes = 0;
    ASSERT_EQ(scan.load(blocks), LoadResult::Loaded);
    ASSERT_TRUE(scan.collateAll(true, [&] { ++passes; }));
    EXPECT_EQ(scan.engine.recoverAllImages(scan.store), 1);
    EXPECT_GE(passes, 3);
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
        EXPECT_EQ(score.exact(), scatter == Scatter::MiddleMissing ? 0 : album.size());
        EXPECT_EQ(score.wronglyComplete(), 0);
        for (size_t i = 0; i < album.size(); ++i) EXPECT_TRUE(scan.recordOf(i));
    }
}

}  // namespace
}  // namespace Reassembly::test
