#include <gtest/gtest.h>

#include "disk/CorvaneDisk.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/RawFiles.h"
#include "support/Shell.h"
#include "support/TempStore.h"

namespace Reassembly {
namespace {

using namespace test;

class SizeCarverTest : public testing::Test {
protected:
    static constexpr int32_t kBlockSize = 512;
    static constexpr BlockNumber kBlocks = 1000;

    /// Writes a file into the blocks of `layout`.
    void write(const Bytes& file, const io::FileLayout& layout) {
        size_t offset = 0;
        for (const io::BlockRange& range : layout) {
            put(medium, range.first() * kBlockSize, ByteView(file).from(offset, range.length() * kBlockSize));
            offset += range.length() * kBlockSize;
        }
    }

    /// Writes a file from `start` on, and stores what a carver would: a record of its first blocks.
    RecordId carved(FileType type, const Bytes& file, BlockNumber start, int64_t blocks = 1,
                    RecordFlags flags = RecordFlag::Deleted, RecordState state = RecordState::CarvedHeader) {
        write(file, {{start, kBlocks - 1}});
        FileRecord record;
        record.id = store.nextId();
        record.fileType = record.detectedType = type;
        record.layout = {{start, start + blocks - 1}};
        record.size = blocks * kBlockSize;
        record.flags = flags;
        EXPECT_TRUE(store.insert(record.id, record, state));
        return record.id;
    }

    bool carveSizes(const std::vector<FileType>& types = {}, MemoryDevice::Fault fault = {}) {
        MemoryStream stream(medium, std::move(fault));
        io::FileLayoutToByteStream bytes({.blockSize = kBlockSize, .diskEnd = std::ssize(medium)}, stream);
        return disk.sizeCarver(types, free, &store, &bytes, kBlockSize);
    }

    FileRecord record(RecordId id) { return store.find(id).value(); }
    bool isIntact(RecordId id) { return record(id).flags.has(RecordFlag::LayoutIntact); }

    Bytes contentOf(RecordId id) {
        Bytes content;
        const FileRecord stored = record(id);
        for (const io::BlockRange& range : stored.layout) {
            append(content, ByteView(medium).slice(range.first() * kBlockSize, range.length() * kBlockSize));
        }
        EXPECT_EQ(std::ssize(content), roundUp(stored.size, kBlockSize));
        content.resize(stored.size);
        return content;
    }

    Bytes medium = noise(kBlocks * kBlockSize, 77);
    io::BlockLayout free{{0, kBlocks - 1}};
    TempStore temp;
    PartitionInformationManager& store = temp.store;
    CorvaneDisk disk;
    DiagnosticCapture log;
};

TEST_F(SizeCarverTest, CarvedFilesComeBackWhole) {
    const std::pair<FileType, Bytes> files[] = {
        {FileType::Bmp, run("convert -size 90x70 plasma: bmp3:-")},
        {FileType::Tiff, run("convert -size 60x50 plasma: tiff:-")},  // Its directory comes last.
        {FileType::Tiff, tiffFile()},
        {FileType::Nef, nefFile()},  // Its directories go on beyond the carved block, and so do the next two's.
        {FileType::Orf, orfFile()},
        {FileType::Dng, dngFile()},
        {FileType::Arw, arwFile()},
    };
    std::vector<RecordId> ids;
    BlockNumber start = 5;
    for (const auto& [type, file] : files) {
        ids.push_back(carved(type, file, start));
        start += ceilDiv<int64_t>(std::ssize(file), kBlockSize) + ids.size() % 2 * 7;
    }

    ASSERT_TRUE(carveSizes());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(contentOf(ids[i]) == files[i].second);
        EXPECT_EQ(record(ids[i]).state, RecordState::SizeCarved);
        EXPECT_TRUE(isIntact(ids[i]));
    }
    EXPECT_EQ(disk.getProgressStatus().done(), std::ssize(ids));
    EXPECT_EQ(disk.getProgressStatus().percent(), 100);
}

TEST_F(SizeCarverTest, GrowsAroundBlocksThatAreInUse) {
    const Bytes file = tiffFile();
    const RecordId id = carved(FileType::Tiff, file, 10);
    free.remove({20, 29});
    write(file, {{10, 19}, {30, kBlocks - 1}});

    ASSERT_TRUE(carveSizes());
    EXPECT_TRUE(contentOf(id) == file);
    EXPECT_FALSE(isIntact(id));
}

TEST_F(SizeCarverTest, AFileThatCannotBeWholeIsNotMarkedIntact) {
    const RecordId cutByTheNext = carved(FileType::Tiff, tiffFile(), 10);
    const RecordId withoutItsDirectory = carved(FileType::Tiff, tiffFile(101, 90, {.directoriesLast = true}), 30);
    const RecordId outOfFreeSpace = carved(FileType::Nef, nefFile(), 50, 8);
    free = {{0, 69}};

    ASSERT_TRUE(carveSizes());
    for (const auto& [id, first] : {std::pair{cutByTheNext, 10}, {withoutItsDirectory, 30}, {outOfFreeSpace, 50}}) {
        EXPECT_EQ(record(id).layout, (io::FileLayout{{first, first + 19}}));
        EXPECT_EQ(record(id).size, 20 * kBlockSize);
        EXPECT_FALSE(isIntact(id));
    }
}

TEST_F(SizeCarverTest, LeavesOtherRecordsAlone) {
    const RecordId untouched[] = {
        carved(FileType::Tiff, tiffFile(), 0, 1, RecordFlag::LayoutIntact),
        carved(FileType::Tiff, tiffFile(), 100, 1, RecordFlag::Deleted, RecordState::ValidatedDeleted),
        carved(FileType::Bmp, noise(2000), 200),
        carved(FileType::Tiff, tiffFile(), 300, 60),
        carved(FileType::Cr2, cr2File(), 900),
    };
    ASSERT_TRUE(carveSizes());
    for (const RecordId id : untouched) EXPECT_NE(record(id).state, RecordState::SizeCarved) << id;
    EXPECT_TRUE(log.contains("_WARNING_ carved size > calculated size of id: 4 cluster: 300\n"));

    // A type that is asked for and has no estimate takes what there is.
    ASSERT_TRUE(carveSizes({FileType::Cr2}));
    EXPECT_EQ(record(untouched[4]).layout, (io::FileLayout{{900, kBlocks - 1}}));
}

TEST_F(SizeCarverTest, GoesOnAfterAFailedReadAndStopsWhenAsked) {
    const RecordId unreadable = carved(FileType::Tiff, tiffFile(), 0);
    const RecordId inHand = carved(FileType::Tiff, tiffFile(), 100);
    const RecordId later = carved(FileType::Tiff, tiffFile(), 200);

    ASSERT_TRUE(carveSizes({}, [&](int64_t offset, int64_t) -> std::optional<MemoryDevice::ReadResult> {
        if (offset == 0) return MemoryDevice::ReadResult{.error = 5};
        disk.stopProcess();
        return std::nullopt;
    }));
    EXPECT_TRUE(log.contains("_ERROR_ failed to read data for file id : 1\n"));
    EXPECT_EQ(record(unreadable).state, RecordState::CarvedHeader);
    EXPECT_EQ(record(inHand).state, RecordState::SizeCarved);
    EXPECT_EQ(record(later).state, RecordState::CarvedHeader);
}

TEST_F(SizeCarverTest, RefusesWhatItCannotWorkWith) {
    MemoryStream stream(medium);
    io::FileLayoutToByteStream bytes({.blockSize = kBlockSize}, stream);
    EXPECT_FALSE(disk.sizeCarver({}, free, &store, &bytes, 1000));
    EXPECT_FALSE(disk.sizeCarver({}, free, &store, &bytes, 0));
    EXPECT_FALSE(disk.sizeCarver({}, free, nullptr, &bytes, kBlockSize));
    EXPECT_FALSE(disk.sizeCarver({}, free, &store, nullptr, kBlockSize));
    EXPECT_TRUE(disk.sizeCarver({}, free, &store, &bytes, kBlockSize));
    stream.close();
    EXPECT_FALSE(disk.sizeCarver({}, free, &store, &bytes, kBlockSize));
    EXPECT_TRUE(log.contains("_ERROR_ FLBS is not open. Reassembly::CorvaneDisk::sizeCarver : 1923\n"));
}

}  // namespace
}  // namespace Reassembly
