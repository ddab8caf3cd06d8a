/*
 * Inserts headers and paths into a temporary store and reads back the record that each one leaves.
 * Most tests first plant known files with addKnown, then insert a carved record that begins at the
 * same block and check whose id, name and dates it took. Runs supplies the records to insert and
 * TempStore the store. A path and a header choose differently among the known files, so the tests
 * try both.
 */
#include <gmock/gmock.h>

#include "carving/collation/Runs.h"
#include "carving/collation/StoreRecords.h"
#include "support/TempStore.h"

namespace Reassembly::test {
namespace {

using enum RecordFlag;

class StoreRecords : public testing::Test, public TempStore, public Runs {
public:
    // The layout covers 51 blocks, so a known file shares only its first block with the short runs
    // inserted here. The parent 77 and kCreated are there to be recognised in a record that
    // borrowed them. Ids come from nextId, so the order of the calls decides which file is the
    // oldest.
    RecordId addKnown(BlockNumber first, const std::string& name, RecordState state, RecordFlags flags,
                      int64_t size = 0) {
        FileRecord record;
        record.size = size;
        record.id = store.nextId();
        record.parentId = 77;
        record.name = name;
        record.creationTime = kCreated;
        record.flags = flags;
        record.layout = {{first, first + 50}};
        EXPECT_TRUE(store.insert(record.id, record, state));
        return record.id;
    }

    // Call it only after an insert has left a recovered record, as back() needs a list that is not
    // empty.
    FileRecord lastStored() { return store.find(store.beginRecoveredIds().back()).value(); }

    const boost::posix_time::ptime kCreated{{2020, 5, 17}};
};

TEST_F(StoreRecords, AWholeFileGetsANewName) {
    // The result is dropped on purpose: the call is made for the numbering, since the name
    // expected below is number 1 whatever ran before.
    CorvaneTools::makeRecoveredName(FileType::Png, RecordState::CarvedHeader, true);
    Header& whole = header(10, 12, FileType::Png);
    // The expected size equals the size of the three blocks present, which is what makes the
    // header a whole file with LayoutIntact.
    whole.setExpectedSize(whole.size());
    ASSERT_TRUE(CorvaneTools::insertHeader(store, whole));

    const FileRecord record = lastStored();
    EXPECT_EQ(displayName(record), u"carve000001.png");
    EXPECT_EQ(record.state, RecordState::CarvedHeader);
    EXPECT_EQ(record.fileType, FileType::Png);
    EXPECT_EQ(record.flags, (RecordFlags{NoOwnEntry, Deleted, LayoutIntact}));
    EXPECT_EQ(record.size, 3 * kBlockSize);
    EXPECT_EQ(record.layout, (io::FileLayout{{10, 12}}));
}

TEST_F(StoreRecords, APathKeepsItsOrderAndReplacesItsEarlierRecord) {
    Path path(&header(10, 12));
    ASSERT_TRUE(CorvaneTools::insertPath(store, path));
    const FileRecord partial = lastStored();
    EXPECT_FALSE(partial.flags.has(LayoutIntact));

    // The pieces are not in the order of the medium. Neighbours are joined, 10-12 with 13 and 2-3
    // with 4, but the layout is not sorted, so 10-13 stays ahead of 2-4.
    for (const Fragment* piece : {&fragment(13, 13), &fragment(2, 3), &fragment(4, 4)}) path.addFragment(piece);
    path.setComplete(true);
    ASSERT_TRUE(CorvaneTools::insertPath(store, path));
    const FileRecord whole = lastStored();
    // The second insert for the same header takes over the first record's id and second name
    // instead of adding another file.
    EXPECT_EQ(whole.id, partial.id);
    EXPECT_EQ(whole.secondName, partial.secondName);
    EXPECT_EQ(whole.state, RecordState::Reassembled);
    EXPECT_TRUE(whole.flags.has(LayoutIntact));
    EXPECT_EQ(whole.layout, (io::FileLayout{{10, 13}, {2, 4}}));
}

TEST_F(StoreRecords, ADeletedFileLendsItsIdentityAndStaysAndAnyOtherIsReplaced) {
    const RecordId oldest = addKnown(10, "OLD.JPG", RecordState::Deleted, Deleted);
    const RecordId newest = addKnown(10, "NEW.JPG", RecordState::Active, {Live, LayoutIntact});

    ASSERT_TRUE(CorvaneTools::insertPath(store, Path(&header(10, 12))));
    const FileRecord fromPath = lastStored();
    // The active file was the newest at block 10, so the path takes its id and replaces it.
    EXPECT_EQ(fromPath.id, newest);
    EXPECT_EQ(fromPath.name, "NEW.JPG");
    EXPECT_EQ(fromPath.flags, RecordFlags());

    ASSERT_TRUE(CorvaneTools::insertHeader(store, header(10, 12)));
    const FileRecord fromHeader = lastStored();
    // The deleted file keeps its own record, so the header borrows its name, parent and date under
    // a new id.
    EXPECT_GT(fromHeader.id, newest);
    EXPECT_EQ(fromHeader.name, "OLD.JPG");
    EXPECT_EQ(fromHeader.parentId, 77);
    EXPECT_TRUE(fromHeader.creationTime == kCreated);
    EXPECT_EQ(store.find(oldest)->state, RecordState::Deleted);
}

TEST_F(StoreRecords, OfTwoDeletedFilesThatBeginAtTheBlockTheOneWhoseSizeFitsLendsItsIdentity) {
    // A photo written into the clusters of a deleted file, and deleted in its turn: the photo takes three blocks.
    addKnown(10, "PHOTO.JPG", RecordState::Deleted, Deleted, 2 * kBlockSize + 100);
    // Newer than the photo, so a path that went by age alone would choose it. Its seven blocks do
    // not fit a run of three, while the photo's 1124 bytes fill three blocks of 512.
    addKnown(10, "STALE.BIN", RecordState::Deleted, Deleted, 7 * kBlockSize);
    // One byte too many: 1537 bytes need a fourth block. It is also the older of the two, which a
    // header would otherwise prefer.
    addKnown(20, "STALE.BIN", RecordState::Deleted, Deleted, 3 * kBlockSize + 1);
    addKnown(20, "PHOTO.JPG", RecordState::Deleted, Deleted, 3 * kBlockSize);

    ASSERT_TRUE(CorvaneTools::insertPath(store, Path(&header(10, 12))));
    EXPECT_EQ(lastStored().name, "PHOTO.JPG");
    ASSERT_TRUE(CorvaneTools::insertHeader(store, header(20, 22)));
    EXPECT_EQ(lastStored().name, "PHOTO.JPG");

    // Where none fits, the rule of each stands: the newest for a path, the oldest for a header.
    addKnown(30, "SMALL.JPG", RecordState::Deleted, Deleted, 100);
    // One block and seven blocks both miss the three of the run. The planting order is turned
    // round for block 40, so that the same name is right under both rules.
    addKnown(30, "LARGE.BIN", RecordState::Deleted, Deleted, 7 * kBlockSize);
    ASSERT_TRUE(CorvaneTools::insertPath(store, Path(&header(30, 32))));
    EXPECT_EQ(lastStored().name, "LARGE.BIN");
    addKnown(40, "LARGE.BIN", RecordState::Deleted, Deleted, 7 * kBlockSize);
    addKnown(40, "SMALL.JPG", RecordState::Deleted, Deleted, 100);
    ASSERT_TRUE(CorvaneTools::insertHeader(store, header(40, 42)));
    EXPECT_EQ(lastStored().name, "LARGE.BIN");
}

TEST_F(StoreRecords, AFolderNeverLendsItsIdentity) {
    const RecordId folder = addKnown(10, "DCIM", RecordState::Active, {Live, Folder});
    ASSERT_TRUE(CorvaneTools::insertPath(store, Path(&header(10, 12))));
    EXPECT_EQ(lastStored().name, "");
    EXPECT_EQ(store.find(folder)->state, RecordState::Active);

    // The folder is the oldest at block 20, yet the header must pass over it to the deleted photo.
    addKnown(20, "DCIM", RecordState::Active, {Live, Folder});
    addKnown(20, "PHOTO.JPG", RecordState::Deleted, Deleted);
    ASSERT_TRUE(CorvaneTools::insertHeader(store, header(20, 22)));
    EXPECT_EQ(lastStored().name, "PHOTO.JPG");
}

}  // namespace
}  // namespace Reassembly::test
