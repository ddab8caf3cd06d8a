/*
 * Runs the bridge's functions on a FAT volume held in memory and checks what they record, report
 * and save. A test first puts files on the volume, then open hands its bytes to the state and
 * takes that state as far as a decoded file table. Later calls share the state, so the blocks to
 * scan are determined before carving or collation starts. A test can also pass a fault that makes
 * chosen reads of the device fail.
 */
#include <gmock/gmock.h>

#include "support/DiagnosticCapture.h"
#include "support/OpenDisk.h"
#include "support/Photos.h"
#include "support/RawFiles.h"
#include "support/SampleFiles.h"
#include "support/Volumes.h"
#include "ui_driver/bridge/Partitions.h"
#include "ui_driver/bridge/RecoveredFiles.h"
#include "ui_driver/bridge/RunControl.h"
#include "ui_driver/bridge/Scanning.h"

namespace Reassembly::bridge {
namespace {

using test::Bytes;
using enum RecordState;

constexpr int32_t kCluster = 2048;

/// The bridge over a FAT volume that the test fills first.
struct Bridge : testing::Test {
    // The steps run in this order, and && stops at the first that fails. The file table is decoded
    // here, so files have to be added and removed before the call.
    void open(test::MemoryDevice::Fault fault = {}) {
        state.openDevice = test::memoryOpener(volume.bytes(), std::move(fault));
        initializePhotos(state);
        ASSERT_TRUE(initializeCollation(state) && analyzeDrive(state, u"card", 0) && analyzePartition(state, 0) &&
                    setPIM(state, (folder / "store").u16string(), 0, 0) && createPartitionObjects(state) &&
                    decodeFileTable(state));
    }

    FileRecord record(RecordState group, std::u16string_view name) {
        for (const RecordId id : state.currentStore()->stateIndex().idsOf(group)) {
            if (auto found = state.currentStore()->find(id); displayName(*found) == name) return *found;
        }
        throw std::out_of_range("no record of " + toUtf8(name));
    }

    static FileKey keyOf(const FileRecord& file) { return {file.id, static_cast<int32_t>(file.state), 0}; }

    /// Nothing when the save fails.
    std::optional<Bytes> save(const FileRecord& file, int64_t limit) {
        // Clears the previous result, so a file found afterwards can only come from this call.
        std::filesystem::remove(folder / "saved");
        const bool saved = savePhoto(state, keyOf(file), limit, (folder / "saved").u16string());
        EXPECT_EQ(std::filesystem::exists(folder / "saved"), saved);
        return saved ? std::optional(test::readFile(folder / "saved")) : std::nullopt;
    }

    test::DiagnosticCapture log;
    test::CurrentDirectory inData{CORVANE_DATA_DIR};
    test::TempDir folder;
    test::FatVolume volume{16384, "-F 16 -s 4"};
    // Declared last, so it is destroyed while the folder that holds its store still exists.
    BridgeState state;
};

TEST_F(Bridge, ProgressWithoutAMeasureCreepsAndAStopEndsTheWalk) {
    volume.addFile("a.jpg", test::noise(100));
    initializePhotos(state);
    EXPECT_EQ(getProgress(state), 2);
    state.pnProcessMode = ProcessMode::DecodingFileTable;
    // Fifty polls stay below 10 and the next one reaches it. From there the value may creep up to
    // 99, but polling alone must not bring it to 100.
    for (int poll = 1; poll <= 50; ++poll) ASSERT_LT(getProgress(state), 10);
    EXPECT_EQ(getProgress(state), 10);
    for (int poll = 0; poll < 200'000; ++poll) ASSERT_LE(getProgress(state), 99);

    open();
    ASSERT_TRUE(isRecoveredAvailable(state));
    EXPECT_EQ(getHeaderIDOfRecovered(state), 1);
    EXPECT_EQ(getProgress(state), 50);
    stopProcess(state);
    EXPECT_EQ(getHeaderIDOfRecovered(state), std::nullopt);
}

TEST_F(Bridge, TheContentDecidesTheTypeUnlessItCannotBeRead) {
    using enum FileType;
    const auto bytes = [](std::string_view text) { return test::bytesOf(text); };
    // Content outranks the name, so png.jpg is a PNG. The name decides for a file that cannot be
    // read and for text.nef, and it tells apart files with equal first bytes, such as thumbs.db
    // and mail.msg. "BMW" begins with the BMP letters BM and must still not pass as a picture.
    const std::tuple<std::string, Bytes, FileType> files[] = {
        {"png.jpg", bytes("\x89PNG"), Png},
        {"unreadable.gif", bytes("GIF89a"), Gif},
        {"text.jpg", bytes("hello"), Unknown},
        {"text.nef", bytes("hello"), Nef},
        {"thumbs.db", bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), Db},
        {"mail.msg", bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), Doc},
        {"letter.docx", bytes("PK\3\4"), Docx},
        {"zip.pdf", bytes("PK\3\4"), Zip},
        {"cars.bmp", bytes("BMW makes cars"), Unknown},
    };
    for (const auto& [name, content, type] : files) volume.addFile(name, content);
    // The fault strikes a read that starts precisely at this file's first byte, so the other files
    // stay readable.
    const auto unreadable = static_cast<int64_t>(ByteView(volume.bytes()).text().find("GIF89a"));
    open([=](int64_t offset, int64_t) {
        return offset == unreadable ? std::optional(platform::RawDevice::ReadResult{.error = 5}) : std::nullopt;
    });

    ASSERT_TRUE(validatePhotoExtn(state));
    for (const auto& [name, content, type] : files) EXPECT_EQ(record(Active, toUtf16(name)).fileType, type) << name;
}

TEST_F(Bridge, ADeletedPhotoIsConfirmedOnlyAtItsExactSize) {
    // One byte past the end of the picture is enough to keep Padded.jpg from being confirmed. P*
    // deletes it along with the rest, and its clusters must stay in the scan.
    Bytes padded = test::sampleJpeg();
    padded.push_back(0);
    const std::pair<std::string, Bytes> confirmed[] = {{"Photo.jpg", test::sampleJpeg()},
                                                       {"Photo.png", test::samplePicture("png")},
                                                       {"Photo.gif", test::samplePicture("gif")},
                                                       {"Photo.crw", test::crwFile()},
                                                       {"Photo.cr2", test::cr2File()}};
    volume.addFile("Padded.jpg", padded);
    for (const auto& [name, content] : confirmed) volume.addFile(name, content);
    volume.remove("P*");
    open();

    ASSERT_TRUE(determineBlocksForMapping(state, true));
    // Copied before logCarve, which takes the blocks of confirmed files out of the original.
    io::BlockLayout toScan = state.currentObjects()->blocksToMap;
    ASSERT_TRUE(logCarve(state));
    EXPECT_EQ(state.currentStore()->stateIndex().countOf(ValidatedDeleted), std::ssize(confirmed));
    for (const auto& [name, content] : confirmed) {
        const FileRecord file = record(ValidatedDeleted, toUtf16(name));
        EXPECT_TRUE(save(file, file.size) == content) << name;
        toScan.remove(file.layout.front());
    }
    EXPECT_EQ(state.currentObjects()->blocksToMap, toScan) << "only their blocks leave the scan";
}

TEST_F(Bridge, TheWholeRegionIsTheVolumesOwnClusters) {
    open();
    ASSERT_TRUE(determineBlocksForMapping(state, false));
    // FAT numbers its clusters from 2, so the n free clusters of an empty volume are 2 to n + 1.
    EXPECT_EQ(state.currentObjects()->blocksToMap, (io::BlockLayout{{2, volume.freeBytes() / kCluster + 1}}));
}

TEST_F(Bridge, SavesInPiecesAndLeavesNothingWhenAReadFails) {
    const Bytes large = test::noise((9 << 20) + 1);
    volume.addFile("large", large);
    volume.addFile("empty", {});
    bool failing = false;
    open([&](int64_t offset, int64_t) {
        // A single read of the whole file would start before 8 MiB and miss this fault. Reading in
        // pieces meets it after earlier pieces succeeded, and the helper then checks that no file
        // is left.
        return failing && offset > 8 << 20 ? std::optional(platform::RawDevice::ReadResult{.error = 5}) : std::nullopt;
    });
    state.releaseEngine();

    const FileRecord file = record(Active, u"large");
    EXPECT_TRUE(save(file, file.size) == large);
    // Limit 0 saves whole clusters: 9 MiB and 1 byte take 4609 of them, which is 9 MiB + 2048. The
    // next limit lies beyond the file's end and would shrink to 10 if cut to 32 bits.
    EXPECT_EQ(save(file, 0).value().size(), (9u << 20) + kCluster);
    EXPECT_EQ(save(file, (int64_t{1} << 32) + 10).value().size(), (9u << 20) + kCluster);
    EXPECT_EQ(save(record(Active, u"empty"), 0), Bytes());

    failing = true;
    EXPECT_FALSE(save(file, 0));
    EXPECT_EQ(state.pnSaveError, SaveError::ReadFailed);
}

TEST_F(Bridge, ALookupNeverServesARecordThatWasReplaced) {
    volume.addFile("a.jpg", test::noise(100));
    open();
    FileRecord file = record(Active, u"a.jpg");
    const FileKey key = keyOf(file);
    ASSERT_TRUE(lookupFileRecord(state, key));

    // The low 32 bits are zero, so a size cut to 32 bits would show up as 0.
    file.size = int64_t{5} << 32;
    ASSERT_TRUE(state.currentStore()->insert(file.id, file, Active));
    EXPECT_EQ(getRecoveredSize(state, *lookupFileRecord(state, key)), file.size);
    ASSERT_TRUE(state.currentStore()->insert(file.id, file, Reassembled));
    EXPECT_FALSE(lookupFileRecord(state, key));
    EXPECT_FALSE(lookupFileRecord(state, {file.id, 11, 0}));
    EXPECT_TRUE(log.contains("_ERROR_ unknown file group in find2\n"));
}

TEST_F(Bridge, SettingsGivenWithoutAnEngineReachTheNextOne) {
    Bytes broken = test::sampleJpeg("-quality 98");
    // Puts four clusters of zeros behind the first eight, so the photo lies in two pieces.
    broken.insert(broken.begin() + 8 * kCluster, 4 * kCluster, 0);
    volume.addFile("broken", broken);
    volume.remove("broken");
    open();
    ASSERT_TRUE(determineBlocksForMapping(state, true));

    const auto piecesFound = [&] {
        EXPECT_TRUE(mappingCollationMemory(state, 0) && startCollation(state) && recoverAllImages(state) == 1);
        // Lets go of the engine, so the settings below are given while there is none and have to
        // reach the one started next.
        state.releaseEngine();
        return state.currentStore()->find(state.currentStore()->beginRecoveredIds().back())->layout.size();
    };
    EXPECT_EQ(piecesFound(), 2u);
    const double noScoreIsThisLow = -1;
    setFragweaveParams(state, {20, 100, 100, 0, 0, 0, noScoreIsThisLow, false, false, 0});
    EXPECT_EQ(piecesFound(), 1u);
}

}  // namespace
}  // namespace Reassembly::bridge
