/*
 * Tests the bookkeeping that file system decoders share: which blocks stay for the scan, how files
 * are counted and how they get their type. BareDecoder needs no medium; the tests add records by
 * hand, call finish and then look at the partition entry or the stored records.
 */
#include "disk/filesystems/FileTableDecoder.h"

#include <gtest/gtest.h>

#include "support/TempStore.h"

namespace Reassembly {
namespace {

/// A volume of 100 blocks, all in use.
class BareDecoder : public FileTableDecoder {
public:
    BareDecoder(PartitionEntry& entry, PartitionInformationManager& store) : FileTableDecoder(entry) {
        setPartitionInformationManager(&store);
        startAllocatedSpace(0, 100);
    }
    bool is_decodeable(io::MediaStream&, FileSystemConfiguration&) override { return true; }
    bool populateUnallocatedSpace(io::MediaStream&) override { return true; }
    TableDecodeResult decode(io::MediaStream&) override { return finish(); }

    // Ends a decoding as a real decoder would: the counts go to the entry, then the blocks that no
    // file has claimed are given back to the scan.
    TableDecodeResult finish() {
        storeFileCounts();
        return settleAllocatedSpace();
    }
};

FileRecord fileAt(io::FileLayout layout, RecordId parentId = 1) {
    FileRecord file;
    file.parentId = parentId;
    file.layout = std::move(layout);
    return file;
}

struct FileTableDecoderTest : testing::Test {
    // Works on a copy, so the caller's record does not change and adding it twice gives two
    // records.
    bool add(FileRecord record, RecordState state = RecordState::Active) { return decoder.addFile(record, state); }

    test::TempStore temp;
    PartitionEntry entry;
    // Declared last because its constructor takes the entry and the store.
    BareDecoder decoder{entry, temp.store};
};

TEST_F(FileTableDecoderTest, OnlyLiveFilesWithBelievableRangesKeepBlocksFromTheScan) {
    add(fileAt({{0, 9}}));
    add(fileAt({{10, 19}}, 0));
    add(fileAt({{20, 29}}), RecordState::Deleted);
    // The negative range discredits the whole layout, so 30 to 39 is scanned too, yet the file is
    // counted.
    add(fileAt({{-2, -2}, {30, 39}}));
    // Block 50 is claimed twice. The first range stands and the second is dropped whole, which
    // leaves 45 to 49 free.
    add(fileAt({{50, 59}, {45, 50}}));
    EXPECT_EQ(decoder.finish(), TableDecodeResult::FreedUnclaimedBlocks);
    EXPECT_EQ(entry.unallocated, (io::BlockLayout{{20, 49}, {60, 99}}));
    EXPECT_EQ(entry.allocatedFiles, 3) << "a file without a parent is not counted";
    EXPECT_EQ(entry.deletedFiles, 1);
}

TEST_F(FileTableDecoderTest, ARecordStoredAgainIsCountedOnceAndClaimsWhatItHasGained) {
    FileRecord file = fileAt({{0, 9}});
    ASSERT_TRUE(decoder.addFile(file, RecordState::Deleted));
    ASSERT_TRUE(decoder.addFile(file, RecordState::Active));
    // With 0 to 9 claimed before, this covers all 100 blocks, hence the consistent result.
    file.layout.add({10, 99});
    ASSERT_TRUE(decoder.addFile(file, RecordState::Active));
    EXPECT_EQ(decoder.finish(), TableDecodeResult::Consistent);
    EXPECT_EQ(entry.allocatedFiles, 1);
    EXPECT_EQ(entry.deletedFiles, 0);
}

TEST_F(FileTableDecoderTest, TypesAFileByItsLongNameWhenItHasOne) {
    FileRecord file;
    file.name = "REPORT~1.JPG";
    add(file);
    setSecondName(file, u"report.docx");
    add(file);
    EXPECT_EQ(decoder.findFileRecord(1)->fileType, FileType::Jpeg);
    EXPECT_FALSE(decoder.findFileRecord(1)->flags.has(RecordFlag::Document));
    EXPECT_EQ(decoder.findFileRecord(2)->fileType, FileType::Docx);
    EXPECT_TRUE(decoder.findFileRecord(2)->flags.has(RecordFlag::Document));
}

}  // namespace
}  // namespace Reassembly
