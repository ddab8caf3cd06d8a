/*
 * Runs the collation engine over small made-up media, from loading its data files to storing what
 * it finds. Collation joins the medium, the window, the configuration and the engine, and its
 * pass() works through the blocks now in the window. Tests that span windows move the window
 * between passes and check what is carried over: progress, bin serials, and the header of a file
 * that reaches beyond the edge. Others damage the data files, the reads or the store and check how
 * the engine reports it.
 */
#include <gmock/gmock.h>

#include <thread>

#include "carving/collation/Runs.h"
#include "support/Collation.h"
#include "support/RawFiles.h"
#include "support/SampleFiles.h"

namespace Reassembly::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr size_t kBlock = 512;

/// A JPEG that is whole blocks long, and noise to surround it with.
class CollationWindows : public testing::Test {
public:
    // The photo is already made when this body runs, as members are initialised first. Whole
    // blocks let photoAt divide without rounding up.
    CollationWindows() { padTo(photo, kBlock); }

    Bytes mediumWithPhotoAt(size_t block, size_t blockCount) const {
        Bytes medium = noise(blockCount * kBlock);
        put(medium, block * kBlock, photo);
        return medium;
    }
    // Block numbers are signed, so the block size is made an int to keep the division signed. A
    // photo of 10 blocks at 252 ends at 261.
    io::FileLayout photoAt(BlockNumber block) const { return {{block, block + std::ssize(photo) / int{kBlock} - 1}}; }

    Bytes photo = sampleJpeg("-quality 75");
};

TEST(CollationEngine, AMissingOrMalformedDataFileFailsInitWithItsMessage) {
    using enum CollationStatus;
    constexpr auto kTables = "_ERROR_ problem in loading files in JpegConfiguration for SHT handling";
    constexpr auto kModels = "_ERROR_ Problem with OSCARDB LOAD in collation";
    std::string hugePatterns;
    // 700 patterns of 100 bytes each are more than SearchMgmt takes, although the reader accepts
    // them.
    for (int i = 0; i < 700; ++i) hugePatterns += "ZIP:(K," + std::string(100, 'x') + ")\n";

    const struct {
        const char* file;
        std::optional<std::string> content;  // Nothing to delete the file.
        const char* message;
        // Shows how far init came: Created until the patterns are read. The models still fail with
        // PatternsFailed, so the message is needed to tell the two apart.
        CollationStatus status;
    } cases[] = {
        {"jpeg_right_prob.txt", {}, kTables, Created},
        {"jpeg_wrong_prob.txt", "0.1 many\n", kTables, Created},
        {"config.ini", {}, "_ERROR_ Problem with collation config in collation", Created},
        {"config.ini", "jpeg_entropy:high\n", "Missing directive: jpeg_entropy", Created},
        {"collation.lst", {}, "_ERROR_ Problem with config reader LOAD in collation", Created},
        {"english.txt", {}, "_ERROR_ Problem with dictionary load in collation", Created},
        {"patterns/media.txt", {}, "_ERROR_ Problem with pattern reader LOAD in collation", PatternsFailed},
        {"patterns/media.txt", hugePatterns, "_ERROR_ Problem with SearchMgmt in collation", SearchFailed},
        {"models/classes.txt", "no class\n", kModels, PatternsFailed},
        {"models/html_4096.std", "1.0\n2.0\n", kModels, PatternsFailed},
    };
    for (const auto& [file, content, message, status] : cases) {
        SCOPED_TRACE(concatenate(file, ": ", message));
        // A fresh copy for each case, so that the damage done in one does not reach the next.
        const DataCopy data;
        std::filesystem::remove(data / file);
        if (content) data.write(file, *content);

        Collation collation(noise(kBlock), {.dataFolder = data.path()});
        EXPECT_FALSE(collation.initialised);
        // A failed init is final for this engine: a pass is refused and says why.
        EXPECT_FALSE(collation.pass());
        EXPECT_EQ(collation.engine.status(), status);
        EXPECT_TRUE(collation.diagnostics.contains(message));
        EXPECT_TRUE(collation.diagnostics.contains("CollationEngine is not initialized properly!"));
    }
}

TEST(CollationEngine, ProgressAndBinSerialsCountOnFromWindowToWindow) {
    Collation collation(prose(7 * kBlock), {.chunkBlocks = 1, .windowBlocks = 3});
    CollationEngine& engine = collation.engine;
    EXPECT_EQ(engine.statusText(), "Pattern and search mgmt successfully initialized...");

    BinId serial = 0;
    // Three, six and seven of the 7 blocks are done after each window, and the percentage is
    // rounded down: 3/7 gives 42 and 6/7 gives 85.
    for (const int percent : {42, 85, 100}) {
        ASSERT_TRUE(collation.pass());
        EXPECT_EQ(engine.progressPercent(), percent);
        EXPECT_EQ(collation.bin(FileType::Unknown)->id(), serial++);
        // The pass is already complete, so this changes neither the status text nor the success of
        // the next window's pass.
        engine.cancel();
        EXPECT_EQ(engine.statusText(), "Collation completed!");
        engine.resetWindow();
        EXPECT_TRUE(engine.records().empty() && engine.bins().empty());
        collation.window.forward();
    }
}

TEST(CollationEngine, RefusesAWindowThatDoesNotContinueThePlan) {
    Collation collation(noise(16 * kBlock), {.windowBlocks = 4, .plan = {{0, 5}}});
    ASSERT_TRUE(collation.pass());
    collation.engine.resetWindow();
    // The window has not been moved since the reset, so there are no blocks to work on.
    EXPECT_FALSE(collation.pass());
    EXPECT_TRUE(collation.diagnostics.contains("_ERROR_ Collation Block Count in memory = 0"));

    ASSERT_TRUE(collation.window.map({{4, 7}}));
    // The plan ends at block 5 but the window now reaches 7, and the engine will not go beyond its
    // plan.
    EXPECT_FALSE(collation.pass());
    EXPECT_TRUE(collation.diagnostics.contains("not equal to end of last range in cycle: 7 != 5"));
}

TEST(CollationEngine, ACancelEndsThePassWithWhatItHasFoundAndAllLaterOnes) {
    // The carver's complaint about this false GIF is the moment to cancel.
    Bytes medium = noise(64 * kBlock);
    put(medium, 9 * kBlock, bytesOf("GIF89a"));
    // Width and height follow the GIF signature, two bytes each. Zero for both makes the header
    // false and draws the complaint.
    putField(medium, 9 * kBlock + 6, 0, 4, ByteOrder::Little);
    Collation collation(medium);
    // The join makes sure that the cancel has arrived before the pass goes on. It also means that
    // cancel must not wait for the pass to end, or the two would wait for each other.
    const auto capture =
        setDiagnosticSink([&](std::string_view) { std::thread([&] { collation.engine.cancel(); }).join(); });

    EXPECT_TRUE(collation.pass());
    // The blocks before the GIF at 9 were settled, so a cancelled pass still counts them as used
    // and ends as Completed.
    EXPECT_THAT(collation.used, ElementsAre(io::BlockRange(0, 8)));
    EXPECT_EQ(collation.engine.status(), CollationStatus::Completed);
    EXPECT_FALSE(collation.pass());
    // The sink refers to the local collation and must be replaced before that is destroyed.
    setDiagnosticSink(capture);
}

TEST_F(CollationWindows, AnErasedRecordLeavesEverySetAndBin) {
    Bytes medium = mediumWithPhotoAt(0, 100);
    put(medium, 90 * kBlock, Bytes(4 * kBlock));
    put(medium, 95 * kBlock, bytesOf("\xFF\xD9"));
    Collation collation(medium);
    ASSERT_TRUE(collation.pass());
    CollationEngine& engine = collation.engine;
    const Bin& bin = *collation.bin(FileType::Jpeg);
    const size_t before = engine.records().size();

    Runs strangers;
    // The id matches a footer in the engine, but the record is another object, so nothing may be
    // erased.
    EXPECT_FALSE(engine.eraseFooter(&strangers.footer(95)));
    EXPECT_TRUE(engine.eraseHeader(bin.headers().findById(0)));
    EXPECT_TRUE(engine.eraseFragment(bin.fragments().findById(90)));
    EXPECT_TRUE(engine.eraseFooter(bin.footers().findById(95)));

    EXPECT_EQ(engine.records().size(), before - 3);
    EXPECT_TRUE(engine.headers().empty() && bin.headers().empty());
    EXPECT_FALSE(bin.fragments().findById(90) || bin.footers().findById(95) || engine.footers().findById(95));
}

TEST_F(CollationWindows, AFileAtTheEdgeWaitsHoweverShortTheNextMoveIs) {
    Collation collation(mediumWithPhotoAt(252, 600), {.windowBlocks = 256});
    ASSERT_TRUE(collation.pass());
    // The photo runs past block 255, the last in the window. Its blocks are held back and not
    // counted as used, so that it can be carved whole later.
    EXPECT_EQ(collation.engine.edgeHeader(), io::BlockRange(252, 255));
    EXPECT_THAT(collation.used, ElementsAre(io::BlockRange(0, 251)));

    collation.engine.resetWindow();
    ASSERT_TRUE(collation.window.forward({0, 3}));
    ASSERT_TRUE(collation.pass());
    // Four blocks further on the file still does not fit. The held range grows to the new edge at
    // 259, and nothing new is used, since 4 to 251 were used in the pass before.
    EXPECT_EQ(collation.engine.edgeHeader(), io::BlockRange(252, 259));
    EXPECT_THAT(collation.used, IsEmpty());

    ASSERT_TRUE(collation.window.forward({4, 251}));
    ASSERT_TRUE(collation.pass());
    EXPECT_EQ(collation.engine.edgeHeader(), std::nullopt);
    EXPECT_EQ(collation.storedAt(252).value().layout, photoAt(252));
}

TEST_F(CollationWindows, AFileWhoseTablesPutItsEndBeyondTheEdgeWaitsToo) {
    for (const Bytes& file : {dngFile(), buildCompoundFile(60)}) {
        Bytes medium = noise(600 * kBlock);
        put(medium, 230 * kBlock, file);
        // These files need not fill their last block, so the count is rounded up: 1,025 bytes
        // would take 3 blocks and end at 232.
        const BlockNumber last = 230 + ceilDiv<int64_t>(std::ssize(file), kBlock) - 1;

        Collation collation(medium, {.windowBlocks = 256});
        ASSERT_TRUE(collation.pass());
        EXPECT_EQ(collation.engine.edgeHeader(), io::BlockRange(230, 255));
        collation.engine.resetWindow();
        ASSERT_TRUE(collation.window.forward({0, 229}) && collation.pass());
        EXPECT_THAT(collation.storedAt(230).value().layout, ElementsAre(io::BlockRange(230, last)));
    }
}

TEST_F(CollationWindows, AFileThatFillsMoreThanHalfTheWindowIsCut) {
    // From block 3 the photo fills 5 of the 8 blocks. It is therefore not held for the next
    // window, and its header stays with an expected size of 0.
    Collation collation(mediumWithPhotoAt(3, 100), {.windowBlocks = 8});
    ASSERT_TRUE(collation.pass());
    EXPECT_EQ(collation.engine.edgeHeader(), std::nullopt);
    EXPECT_EQ(collation.engine.headers().findById(3)->expectedSize(), 0);
    EXPECT_EQ(collation.storedAt(3), std::nullopt);
}

TEST_F(CollationWindows, BlocksThatCouldNotBeReadArePassedOver) {
    // A read starting at block 8 gets one block and a read starting at block 9 gets none; other
    // reads are left alone. Blocks 9 to 11 are then missing from those used, yet progress still
    // reaches 100.
    const auto shortRead = [](int64_t offset, int64_t) -> std::optional<platform::RawDevice::ReadResult> {
        if (offset == 8 * kBlock) return {{.bytes = kBlock}};
        if (offset == 9 * kBlock) return {{.bytes = 0}};
        return std::nullopt;
    };
    Collation collation(mediumWithPhotoAt(16, 100), {.fault = shortRead});
    ASSERT_TRUE(collation.pass());
    EXPECT_THAT(collation.used, ElementsAre(io::BlockRange(0, 8), io::BlockRange(12, 99)));
    EXPECT_EQ(collation.storedAt(16).value().layout, photoAt(16));
    EXPECT_EQ(collation.engine.progressPercent(), 100);
}

TEST_F(CollationWindows, AFileThatCannotBeStoredIsReportedAndDropped) {
    Collation collation(photo);
    // The photo is still recognised, but with nowhere to store it the pass drops its record,
    // reports that and succeeds.
    collation.configuration.setStore(nullptr);
    ASSERT_TRUE(collation.pass());
    EXPECT_TRUE(collation.diagnostics.contains("_ERROR_ MAJOR PIM INSERT FAILED FOR HEADER: 0 in collation"));
    EXPECT_THAT(collation.engine.records(), IsEmpty());
}

}  // namespace
}  // namespace Reassembly::test
