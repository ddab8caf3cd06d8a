/*
 * Decodes whole NTFS volumes and compares files, folders, streams and free space with what was put
 * in. NtfsVolume builds the volume; the helpers at the top then edit single file records to make
 * states that the tools do not produce, and OpenDisk decodes the result. Many tests take runs or
 * record copies before deleting or editing, because these serve as the expected values later.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "disk/filesystems/ntfs/Attribute.h"
#include "disk/filesystems/ntfs/NTFSFileRecords.h"
#include "support/DiagnosticCapture.h"
#include "support/NtfsVolume.h"
#include "support/OpenDisk.h"

namespace Reassembly::test {
namespace {

using enum RecordState;
using ntfs::AttributeKey;
using ntfs::AttributeType;

constexpr size_t kFlagsAt = 22;
constexpr size_t kSequenceNumberAt = 16;

// Walks the attributes from the offset stored at byte 20 of the record, each giving the distance
// to the next. The result looks into the bytes of `record`, which must outlive it.
ntfs::Attribute findAttribute(ByteView record, AttributeType type) {
    ntfs::Attribute attribute{record, 0, record.u16le(20)};
    for (; attribute.type() != type; attribute.offset += attribute.length()) {
        if (attribute.type() == AttributeType::End) throw std::runtime_error("no such attribute");
    }
    return attribute;
}

// Gives the offset of the name attribute's content, counted from the start of the record.
size_t fileNameAt(ByteView record) {
    const auto attribute = findAttribute(record, AttributeType::FileName);
    return attribute.offset + attribute.contentOffset();
}

// Overwrites the list in place and leaves the lengths in the attribute header alone. The new list
// must bring its own closing zero and fit into the old space.
void setRunList(Bytes& record, const Bytes& runList) {
    const auto data = findAttribute(record, AttributeType::Data);
    put(record, data.offset + data.runListOffset(), runList);
}

// Changes the type and not the length, so the walk over the attributes still reaches those behind
// it.
void dropData(Bytes& record) {
    record[findAttribute(record, AttributeType::Data).offset] = static_cast<uint8_t>(AttributeType::IndexRoot);
}

// Folders are made from ordinary files: the flag 0x02 marks the record as a directory, and its
// data attribute has to go.
void makeFolderOf(NtfsVolume& volume, int64_t number) {
    volume.editRecord(number, [](Bytes& record) {
        record[kFlagsAt] |= 0x02;
        dropData(record);
    });
}

// The name attribute begins with the record number of the parent in six bytes. The sequence number
// in the two bytes after it is left as it was.
void moveInto(NtfsVolume& volume, int64_t number, int64_t folder) {
    volume.editRecord(number,
                      [&](Bytes& record) { putField(record, fileNameAt(record), folder, 6, ByteOrder::Little); });
}

// Replaces the signature of the record, which makes it unusable while its place in the table
// remains.
void wipe(NtfsVolume& volume, int64_t number) {
    volume.write(volume.positionOfRecord(number), bytesOf("BAAD"));
}

// `Value` must be the very type that is stored, since boost::get throws on another one. A missing
// key throws as well, which fails the test.
template <class Value = int64_t>
Value attributeOf(const FileRecord& record, AttributeKey key) {
    for (const FileAttribute& attribute : record.attributes) {
        if (boost::get<int32_t>(attribute.key) == static_cast<int32_t>(key)) return boost::get<Value>(attribute.value);
    }
    throw std::runtime_error("no such key");
}

class NTFSGeometries : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(All, NTFSGeometries, testing::Values("-c 512", "-c 1024", "-c 4096", "-s 4096 -c 8192"));

TEST_P(NTFSGeometries, ListsEveryFileAndTheFreeSpace) {
    NtfsVolume volume(8192, std::string("-L Holiday ") + GetParam());
    const std::map<std::string, Bytes> files = {{"photo.jpg", noise(70'001, 1)},
                                                {"Grüße aus 東京 " + std::string(200, 'x') + ".png", noise(9000, 2)}};
    // One byte more than 50 clusters, so the last cluster is almost empty and the exact size
    // matters when reading.
    const Bytes scattered = noise(50 * volume.clusterBytes() + 1, 3);
    for (const auto& [name, content] : files) volume.addFile(name, content, 1'234'567'890);
    const int64_t scatteredNumber = volume.addFragmentedFile("scattered.nef", scattered);
    // Small enough to live inside its file record. It has no clusters of its own and is expected
    // to be left out of the list.
    volume.addFile("resident.txt", noise(100));

    const DiagnosticCapture diagnostics;
    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    EXPECT_EQ(open.disk.getFileSystem(), "NTFS");
    EXPECT_EQ(open.disk.getVolumeName(), "Holiday");
    EXPECT_EQ(open.disk.getClusterSize(), volume.clusterBytes());
    EXPECT_EQ(open.disk.getFreeSpace(), volume.freeBytes());
    // The live files and the bitmap must agree here: a file with missing runs would add its
    // clusters to the scan.
    EXPECT_EQ(open.bytesToScan(), volume.freeBytes()) << diagnostics.text();

    const auto live = open.records(Active);
    for (const auto& [name, content] : files) {
        const FileRecord& file = live.at(name);
        EXPECT_EQ(open.read(file), content);
        EXPECT_EQ(file.modificationTime, boost::posix_time::from_time_t(1'234'567'890));
        EXPECT_EQ(file.flags.bits(), 0x05);
    }
    EXPECT_EQ(live.at("photo.jpg").fileType, FileType::Jpeg);
    EXPECT_GT(live.at("scattered.nef").layout.size(), 5u);
    EXPECT_EQ(attributeOf(live.at("scattered.nef"), AttributeKey::RecordNumber), scatteredNumber);
    EXPECT_EQ(open.read(live.at("scattered.nef")), scattered);
    EXPECT_FALSE(live.contains("resident.txt"));
    EXPECT_EQ(open.store().find(1)->name, "HD");
}

TEST(NTFS, FilesFindTheirFoldersWhereverThoseLie) {
    NtfsVolume volume(4096);
    // One file has its record before that of the folder and one after it, so the parent must be
    // found in both directions.
    const int64_t early = volume.addFile("early.jpg", noise(5000));
    const int64_t folder = volume.addFile("DCIM", noise(1));
    const int64_t late = volume.addFile("late.jpg", noise(5000));
    const int64_t lost[] = {volume.addFile("lost1.jpg", noise(5000)), volume.addFile("lost2.jpg", noise(5000))};
    makeFolderOf(volume, folder);
    for (const int64_t file : {early, late}) moveInto(volume, file, folder);
    for (const int64_t file : lost) moveInto(volume, file, 9999);

    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    const auto live = open.records(Active);
    EXPECT_EQ(live.at("DCIM").flags.bits(), 0x10);
    EXPECT_EQ(live.at("DCIM/early.jpg").parentId, live.at("DCIM").id);
    EXPECT_EQ(live.at("DCIM/late.jpg").parentId, live.at("DCIM").id);
    EXPECT_EQ(live.at("lost1.jpg").parentId, live.at("lost2.jpg").parentId);
    EXPECT_EQ(open.store().find(live.at("lost1.jpg").parentId)->flags.bits(), 0x10);
}

TEST(NTFS, DeletedFilesAreIntactWhileTheirClustersAreFree) {
    NtfsVolume volume(4096);
    const Bytes content = noise(60'000);
    const int64_t intact = volume.addFragmentedFile("intact.jpg", content);
    const int64_t reused = volume.addFile("reused.jpg", content);
    // Has to be read before the removal, which frees the clusters. One of them is then marked as
    // used again, as if another file had taken it.
    const BlockNumber taken = volume.runsOf(reused).back().last();
    volume.remove(intact);
    volume.remove(reused);
    volume.markClusters({{taken, taken}}, true);

    const DiagnosticCapture diagnostics;
    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    const auto deleted = open.records(Deleted);
    EXPECT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted.at("intact.jpg").flags.bits(), 0x06);
    EXPECT_EQ(open.read(deleted.at("intact.jpg")), content);
    // Without the 0x04 of the file above: a single cluster in use is enough for the layout not to
    // count as intact.
    EXPECT_EQ(deleted.at("reused.jpg").flags.bits(), 0x02);
    // No live file owns the cluster that is marked as used, so it is scanned after all.
    EXPECT_TRUE(diagnostics.contains("Total Inconsistency size: 4096\n"));
    EXPECT_TRUE(open.disk.getBlockLayout()->contains(taken));
}

TEST(NTFS, NamedStreamsAreChildrenOfTheirFile) {
    NtfsVolume volume(4096);
    const Bytes small = noise(300, 1), large = noise(10'000, 2);
    const int64_t number = volume.addFile("photo.jpg", noise(5000));
    volume.addStream("photo.jpg", "large", large);
    volume.addStream("photo.jpg", "note", Bytes(small.begin(), small.begin() + 26));
    volume.addFile("other.jpg", noise(5000));
    volume.addStream("other.jpg", "small", small);

    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    const auto live = open.records(Active);
    EXPECT_EQ(open.read(live.at("large")), large);
    // The value for a named stream with clusters of its own. The resident one below has 0x1800,
    // and resident data without a name, in a later test, 0x800.
    EXPECT_EQ(attributeOf(live.at("large"), AttributeKey::DataKind), 0x1000);
    EXPECT_EQ(attributeOf(live.at("note"), AttributeKey::RecordNumber), number);
    EXPECT_EQ(live.at("note").size, 26);

    // The attributes of a resident stream are enough to read it, across the fixup at the end of the first sector.
    const FileRecord& stream = live.at("small");
    EXPECT_EQ(stream.parentId, live.at("other.jpg").id);
    EXPECT_EQ(stream.flags.bits(), 0x0D);
    EXPECT_EQ(attributeOf(stream, AttributeKey::DataKind), 0x1800);
    // The stream has no clusters, so its record points to the stored $MFT file, whose clusters
    // hold the bytes.
    EXPECT_EQ(attributeOf(stream, AttributeKey::ResidentWithin), live.at("$MFT").id);
    Bytes image = volume.bytes();
    // On the medium the last two bytes of a sector hold the sequence number and not the data.
    // Without putting the true bytes back, the comparison below would fail at that spot.
    put(image, attributeOf(stream, AttributeKey::FixupPosition),
        bytesOf(attributeOf<std::string>(stream, AttributeKey::FixupData).substr(0, 2)));
    const int64_t start = attributeOf(stream, AttributeKey::StartPosition);
    EXPECT_EQ(Bytes(image.begin() + start, image.begin() + attributeOf(stream, AttributeKey::EndPosition)), small);
    EXPECT_EQ(attributeOf(stream, AttributeKey::OffsetWithinMft), start - volume.positionOfRecord(0));
}

TEST(NTFS, ADeletedFileTakesTheRunsOfItsNewestCopyInTheLog) {
    NtfsVolume volume(4096);
    const Bytes content = noise(40'000);
    const int64_t number = volume.addFragmentedFile("photo.jpg", content);
    const io::FileLayout trueRuns = volume.runsOf(number);
    const int64_t logStart = volume.runsOf(ntfs::kLogFileRecord).front().first() * volume.clusterBytes();
    const int64_t logEnd = (volume.runsOf(ntfs::kLogFileRecord).back().last() + 1) * volume.clusterBytes();

    // Taken while the file is live. The variants made from it are what the log contains in the
    // cases below.
    const Bytes copy = volume.record(number);
    Bytes older = copy, otherName = copy, otherNumber = copy;
    // A valid list with another result, one cluster at 99, so that a wrong choice of copy shows up
    // in the layout.
    setRunList(older, {0x11, 1, 99, 0});
    // The characters of the name begin 66 bytes into the attribute's content, so this turns
    // "photo.jpg" into "qhoto.jpg". The next line changes the low byte of the record number
    // instead.
    otherName[fileNameAt(copy) + 66] = 'q';
    otherNumber[44] += 1;
    Bytes resident = older;
    const size_t data = findAttribute(copy, AttributeType::Data).offset;
    // Turns the data attribute into a resident one, with 8 bytes of content at offset 24. Such a
    // copy is newer but has no runs to offer.
    resident[data + 8] = 0;
    put(resident, data + 16, Bytes{8, 0, 0, 0, 24, 0});

    volume.remove(number);
    // Empties the run list in the table itself, so that any runs found must come from the log.
    volume.editRecord(number, [](Bytes& record) { setRunList(record, {0}); });

    // The end of a page cuts the copy before its run list; the rest follows the header of the next page.
    const Bytes head(copy.begin(), copy.begin() + 200), tail(copy.begin() + 200, copy.end());
    // A page has fixups of its own. Here one of them covers the start of the run list.
    const size_t runList = data + findAttribute(copy, AttributeType::Data).runListOffset();
    Bytes page = bytesOf("RCRD");
    put(page, 4, Bytes{40, 0});
    // The first two bytes are the page's sequence number, then follow the true ends of its two
    // sectors. The second pair is the start of the run list.
    put(page, 40, Bytes{0xEE, 0xEE, 0, 0, copy[runList], copy[runList + 1]});
    // Shifts the copy so that its run list starts at byte 1022, the end of the second sector. The
    // next line puts the sequence number over it, and the list makes sense only after the page's
    // fixups are applied.
    put(page, 1022 - runList, copy);
    put(page, 1022, Bytes{0xEE, 0xEE});

    // A later position in the log counts as newer. In "across pages" the head fills the last 200
    // bytes of a page and the tail starts 64 bytes into the next. "around the end" does the same
    // from the last page to the first, because the log is written in a circle.
    const struct {
        const char* what;
        std::vector<std::pair<int64_t, Bytes>> writes;
        io::FileLayout runs;
    } cases[] = {
        {"no copy", {}, {}},
        {"the later of two", {{logStart + 8200, older}, {logStart + 20'000, copy}}, trueRuns},
        {"copies of other files", {{logStart + 8200, otherName}, {logStart + 20'000, otherNumber}}, {}},
        {"a later one with resident data", {{logStart + 8200, copy}, {logStart + 20'000, resident}}, trueRuns},
        {"across pages", {{logStart + 8192 - 200, head}, {logStart + 8192 + 64, tail}}, trueRuns},
        {"around the end", {{logEnd - 200, head}, {logStart + 64, tail}}, trueRuns},
        {"under a fixup", {{logStart + 8192, page}}, trueRuns},
    };
    for (const auto& c : cases) {
        Bytes image = volume.bytes();
        for (const auto& [position, bytes] : c.writes) put(image, position, bytes);
        OpenDisk open(std::move(image));
        ASSERT_TRUE(open.decode());
        const FileRecord file = open.records(Deleted).at("photo.jpg");
        EXPECT_EQ(file.layout, c.runs) << c.what;
        EXPECT_EQ(file.flags.has(RecordFlag::LayoutIntact), !c.runs.empty()) << c.what;
    }
}

/// One file in so many fragments that ntfscp spreads its name and its runs over several records.
class NTFSExtensionRecords : public testing::Test {
protected:
    // Takes a new image each time, so edits made since the last call are seen. The disk stays in
    // `open` because the caller still reads files through it.
    FileRecord decodeFile(RecordState state) {
        open.emplace(volume.image());
        EXPECT_TRUE(open->decode());
        return open->records(state).at("huge.jpg");
    }

    NtfsVolume volume{16'384, "-c 512"};
    const Bytes content = noise(4'000'000);
    const int64_t number = volume.addFragmentedFile("huge.jpg", content);
    // Collected while the volume is sound, since the tests below damage or swap these records.
    const std::vector<int64_t> records = volume.recordsOf(number);
    std::optional<OpenDisk> open;
    const DiagnosticCapture diagnostics;
};

TEST_F(NTFSExtensionRecords, AreJoinedInTheOrderOfTheFile) {
    ASSERT_GE(records.size(), 4u);
    const FileRecord live = decodeFile(Active);
    EXPECT_EQ(open->read(live), content);
    EXPECT_EQ(open->bytesToScan(), volume.freeBytes());

    volume.remove(number);
    const int64_t last = records.back(), secondLast = records.end()[-2];
    // Saved before the first edit; otherwise both places would end up with the same content. After
    // the swap the pieces lie in the wrong order in the table, and the file must still read
    // correctly.
    const Bytes lastRecord = volume.record(last);
    volume.editRecord(last, [&](Bytes& record) { record = volume.record(secondLast); });
    volume.editRecord(secondLast, [&](Bytes& record) { record = lastRecord; });
    const FileRecord deleted = decodeFile(Deleted);
    EXPECT_EQ(open->read(deleted), content);
    EXPECT_EQ(deleted.flags.bits(), 0x06);
}

TEST_F(NTFSExtensionRecords, AFileThatLostOneIsNotIntact) {
    const int64_t victim = records.end()[-2];
    const Bytes good = volume.record(victim);
    const std::function<void(Bytes&)> faults[] = {
        [](Bytes& record) { record[0] = 'B'; }, [](Bytes& record) { record[kFlagsAt] = 0; },
        [](Bytes& record) { record[38] += 5; },  // Written for an earlier file in the same base record.
    };
    for (const auto& fault : faults) {
        // Starts from the good record every time, so the faults do not add up.
        volume.editRecord(victim, [&](Bytes& record) { fault(record = good); });
        const FileRecord file = decodeFile(Active);
        EXPECT_EQ(file.flags.bits(), 0x01);
        // Clusters have 512 bytes here. What can still be read must be an unbroken start of the
        // file: pieces behind the gap may not be joined to it.
        const auto length = static_cast<int64_t>(CorvaneTools::countLayoutBlocks(file.layout)) * 512;
        EXPECT_EQ(open->read(file, length), Bytes(content.begin(), content.begin() + length));
    }

    // Now the base record is gone and the extension records are left over, which is reported with
    // the number they refer to.
    wipe(volume, number);
    EXPECT_TRUE(open.emplace(volume.image()).decode());
    EXPECT_TRUE(diagnostics.contains(concatenate("Base Id Not Found : ", number)));
}

TEST(NTFS, ResidentDataInAnExtensionRecordIsLocatedByAttributes) {
    NtfsVolume volume(4096);
    const int64_t extension = volume.addFile("other.txt", bytesOf("resident"));
    const int64_t base = volume.addFile("note.txt", noise(1));
    volume.editRecord(base, dropData);
    // Byte 32 holds the reference to the base record. Writing all eight bytes sets its sequence
    // number to zero, and the extension is still expected to be accepted.
    volume.editRecord(extension, [&](Bytes& record) { putField(record, 32, base, 8, ByteOrder::Little); });

    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    const FileRecord file = open.records(Active).at("note.txt");
    // The size of "resident", which now comes from the extension; the base had one byte and lost
    // its data attribute.
    EXPECT_EQ(file.size, 8);
    EXPECT_EQ(attributeOf(file, AttributeKey::DataKind), 0x800);
    EXPECT_TRUE(ByteView(volume.bytes()).matches(attributeOf(file, AttributeKey::StartPosition), "resident"));
}

TEST(NTFS, TheTableItselfMayGoOnInAnExtensionRecord) {
    NtfsVolume volume(4096);
    const Bytes content = noise(5000);
    volume.addFile("photo.jpg", content);
    const int64_t freeBytes = volume.freeBytes();
    const io::FileLayout runs = volume.runsOf(ntfs::kMftRecord);
    ASSERT_EQ(runs.size(), 1u);
    // The run lists below have one byte for a start or a length, so both values must fit into one.
    const auto first = static_cast<uint8_t>(runs.front().first()), length = static_cast<uint8_t>(runs.front().length());

    // Record 0 keeps the first 5 clusters, which hold 20 records. Record 16 gets the rest, and one run twice.
    Bytes image = volume.bytes();
    Bytes base = volume.record(ntfs::kMftRecord), extension = base;
    setRunList(base, {0x11, 5, first, 0});
    // The first run continues after the 5 clusters of the base record. The second has offset -5
    // (0xFB) and leads back to the first cluster, which is taken already and must be refused with
    // a message.
    setRunList(extension, {0x11, uint8_t(length - 5), uint8_t(first + 5), 0x11, 1, 0xFB, 0});
    // Tells which cluster of the table this piece begins with, so that it is joined after the 5 of
    // the base.
    extension[findAttribute(base, AttributeType::Data).offset + 16] = 5;
    // The reference to the base record must carry its current sequence number. The record number
    // it needs is 0, which the copied bytes already hold.
    extension[38] = base[kSequenceNumberAt];
    extension[44] = 16;
    put(image, volume.positionOfRecord(ntfs::kMftRecord), base);
    put(image, volume.positionOfRecord(16), extension);

    const DiagnosticCapture diagnostics;
    OpenDisk open(std::move(image));
    ASSERT_TRUE(open.decode());
    EXPECT_EQ(open.read(open.records(Active).at("photo.jpg")), content);
    // The two pieces touch, so they must come out as the single run of the original table, without
    // the repeated cluster.
    EXPECT_EQ(open.records(Active).at("$MFT").layout, runs);
    EXPECT_EQ(open.bytesToScan(), freeBytes);
    EXPECT_TRUE(diagnostics.contains("Error inserting : 4->4 "));
}

TEST(NTFS, RecordsWithoutANumberAreCountedEvenPastDamagedOnes) {
    NtfsVolume volume(4096);
    const int64_t damaged = volume.addFile("damaged.jpg", noise(5000));
    const int64_t old = volume.addFile("old.jpg", noise(5000));
    constexpr int64_t kSize = (int64_t{5} << 32) + 7;
    // An unknown attribute type makes the record undecodable. It still takes up a number, or the
    // file after it would get one that is too low.
    volume.editRecord(damaged, [](Bytes& record) { record[findAttribute(record, AttributeType::Data).offset] = 0x77; });
    volume.editRecord(old, [&](Bytes& record) {
        record[4] = 42;  // The update sequence of NTFS 3.0 lies where the number is now.
        put(record, 42, Bytes{0xEE, 0xEE});
        // The real size of the data lies 48 bytes into the attribute. The value needs more than 32
        // bits, so a lost upper half would show.
        putField(record, findAttribute(record, AttributeType::Data).offset + 48, kSize, 8, ByteOrder::Little);
        put(record, 510, Bytes{0x12, 0x34});
    });

    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    const auto live = open.records(Active);
    EXPECT_FALSE(live.contains("damaged.jpg"));
    EXPECT_EQ(attributeOf(live.at("old.jpg"), AttributeKey::RecordNumber), old);
    EXPECT_EQ(live.at("old.jpg").size, kSize);
}

TEST(NTFS, WithoutItsSystemRecordsAVolumeIsScannedBySectors) {
    NtfsVolume volume(4096);
    // Without the root record the volume is not accepted as NTFS, although its boot sector is
    // sound, and blocks of one sector take the place of clusters.
    wipe(volume, ntfs::kRootRecord);
    OpenDisk open(volume.image());
    ASSERT_TRUE(open.disk.analyzePartition(0));
    EXPECT_FALSE(open.disk.hasFileSystem());
    EXPECT_EQ(open.disk.getFileSystemConfiguration(0)->blockSize, 512);
}

}  // namespace
}  // namespace Reassembly::test
