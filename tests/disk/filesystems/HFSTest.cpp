/*
 * Checks the decoding of classic HFS and HFS+ volumes, from the header through catalog and
 * overflow extents to the files and the space left for the scan. Classic volumes come from
 * HfsVolume, HFS+ ones from xorriso by way of PlusVolume; most tests patch single fields of the
 * bytes before opening them. expectFiles compares what was decoded with the content that went in.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "disk/filesystems/hfs/HFSTableDecoder.h"
#include "support/DiagnosticCapture.h"
#include "support/HfsVolume.h"
#include "support/OpenDisk.h"
#include "support/Shell.h"
#include "support/Volumes.h"

namespace Reassembly::test {
namespace {

using enum RecordState;
using boost::posix_time::from_time_t;
using Files = std::map<std::string, Bytes>;

// Both the master directory block of HFS and the volume header of HFS+ start at this byte of the
// volume.
constexpr size_t kHeaderAt = 1024;
constexpr io::BlockRange kNoData = HFSTableDecoder::kNoData;

void putBig(Bytes& bytes, size_t offset, uint64_t value, size_t width) {
    putField(bytes, offset, value, width, ByteOrder::Big);
}

/// The live files, and nothing else, are these.
void expectFiles(OpenDisk& open, const std::string& volumeName, const Files& files) {
    auto live = open.records(Active);
    // Folders are listed as live records too, but `files` has no entries for them.
    std::erase_if(live, [](const auto& entry) { return entry.second.flags.has(RecordFlag::Folder); });
    EXPECT_EQ(live.size(), files.size());
    // Every file passed in must therefore be a JPEG by name. Deleted ones are not expected in this
    // index, although the thinned-out volume below has some.
    EXPECT_EQ(open.store().typeIndex().idsOf(FileType::Jpeg).size(), files.size());
    for (const auto& [path, content] : files) {
        const auto file = live.find(volumeName + '/' + path);
        ASSERT_NE(file, live.end()) << path;
        EXPECT_EQ(open.read(file->second), content) << path;
        // The flags of a live file whose extents were all found. One that lacks some has 0x01, as
        // the overflow test shows.
        EXPECT_EQ(file->second.flags.bits(), 0x05) << path;
    }
}

// ---- Classic HFS

TEST(HFS, ListsEveryFileAndTheFreeSpace) {
    for (const int64_t kibibytes : {800, 70'000}) {  // Blocks of 512 and of 1536 bytes.
        // Taken before the volume is made, so that the time of the photograph must lie between
        // this moment and the check.
        const std::time_t start = std::time(nullptr);
        HfsVolume volume(kibibytes, "Photos");
        const Files files = {{"a.jpg", noise(70'001, 1)}, {"DCIM/100/A name of thirty-one chars..jpg", noise(512, 2)}};
        volume.makeFolder("DCIM");
        volume.makeFolder("DCIM/100");
        for (const auto& [path, content] : files) volume.addFile(path, content);
        volume.addFile("Gr\x9Fn", {});

        OpenDisk open(volume.image());
        ASSERT_TRUE(open.decode());
        EXPECT_EQ(open.disk.getFileSystem(), "HFS");
        EXPECT_EQ(open.disk.getVolumeName(), "Photos");
        EXPECT_EQ(open.disk.getFreeSpace(), volume.freeBytes());
        // Equality shows both that no free block is missed and that no block of a live file is
        // scanned again.
        EXPECT_EQ(open.bytesToScan(), volume.freeBytes());
        expectFiles(open, "Photos", files);

        const FileRecord photo = open.records(Active).at("Photos/a.jpg");
        EXPECT_GE(photo.modificationTime, from_time_t(start));
        EXPECT_LE(photo.modificationTime, from_time_t(std::time(nullptr) + 1));
        // The file without data is expected here and not among the live ones, with the placeholder
        // range as its whole layout. Its name keeps the byte 0x9F as it was written.
        const auto withoutData = open.records(Deleted);
        ASSERT_EQ(withoutData.size(), 1u);
        EXPECT_EQ(withoutData.begin()->second.name, "Gr\x9Fn");
        EXPECT_EQ(withoutData.begin()->second.layout, io::FileLayout{kNoData});
    }
}

// The catalog and the last file both outgrow their three extents, and deleting leaves old records in freed nodes.
TEST(HFS, ListsAVolumeThatHasBeenFilledAndThinnedOut) {
    HfsVolume volume(800);
    Files files;
    const auto nameOf = [](int i) { return concatenate("IMG_", 1000 + i, ".jpg"); };
    for (int i = 0; i < 130; ++i) volume.addFile(nameOf(i), files[nameOf(i)] = noise(1500, i));
    // Leaves 4096 bytes free, so the later file has to go mostly into the holes that the removals
    // open.
    volume.addFile("filler.jpg", files["filler.jpg"] = noise(volume.freeBytes() - 4096));
    for (int i = 0; i < 130; ++i) {
        // The even numbers below 100 stay. That removes 80 files: 50 that leave separate holes of
        // three blocks, and the last 30.
        if (i % 2 == 0 && i < 100) continue;
        volume.remove(nameOf(i));
        files.erase(nameOf(i));
    }
    volume.addFile("scattered.jpg", files["scattered.jpg"] = noise(60'000, 999));

    OpenDisk open(volume.image());
    ASSERT_TRUE(open.decode());
    expectFiles(open, "Volume", files);
    // The catalog record and one overflow record hold three extents each, so more than six means
    // that several overflow records were joined.
    EXPECT_GT(open.records(Active).at("Volume/scattered.jpg").layout.size(), 6u);
    const hfs::Fork catalog = hfs::parseMasterDirectoryBlock(ByteView(volume.bytes()).from(kHeaderAt))->catalogFile;
    // Makes sure that the volume really tests what it is meant to: the catalog has blocks beyond
    // the extents listed in the header.
    EXPECT_GT(catalog.totalBlocks, catalog.listedBlocks());
    EXPECT_EQ(open.bytesToScan(), volume.freeBytes());

    const auto deleted = open.records(Deleted);
    EXPECT_FALSE(deleted.empty());
    for (const auto& [path, file] : deleted) {
        // Freed nodes may also hold old copies of records whose files are still live; those must
        // not be reported as deleted.
        EXPECT_FALSE(files.contains(file.name)) << path;
        if (file.flags.has(RecordFlag::LayoutIntact)) {
            // The seed comes back out of the name: "IMG_1037.jpg" gives 1037, as stoi stops at the
            // dot, and so noise seed 37. A layout called intact must still lead to the original
            // bytes.
            EXPECT_EQ(open.read(file), noise(1500, std::stoi(file.name.substr(4)) - 1000)) << path;
        }
    }
}

TEST(HFS, ARecordWhoseKeyLengthIsClearedCountsAsDeleted) {
    HfsVolume volume(800);
    volume.addFile("gone.jpg", noise(3000));
    Bytes bytes = volume.bytes();
    // In the catalog key the name follows the key length, a reserved byte, the four-byte parent
    // and the name length, so the key length lies seven bytes before it.
    bytes.at(ByteView(bytes).text().find("gone.jpg") - 7) = 0;

    OpenDisk open(std::move(bytes));
    ASSERT_TRUE(open.decode());
    const FileRecord file = open.records(Deleted).at("Volume/gone.jpg");
    EXPECT_EQ(open.read(file), noise(3000));
    // The blocks can be read through the record, but they still belong to the scan because no live
    // file owns them.
    EXPECT_TRUE(open.disk.getBlockLayout()->contains(file.layout.front()));
}

// ---- HFS+

/// The HFS+ volume that xorriso makes of some files, with the means to patch it.
struct PlusVolume {
    explicit PlusVolume(const Files& files) {
        const TempDir folder;
        for (const auto& [path, content] : files) {
            std::filesystem::create_directories((folder / path).parent_path());
            writeFile(folder / path, content);
        }
        // Sets one known time on everything. It runs after the files are written, since writing
        // would set the time anew.
        run("find " + shellWord(folder.path()) + " -exec touch -d @1234567890 {} +");
        disk = appleDisk(folder.path());
        // The type name stands inside a map entry, and the division rounds down to the start of
        // its sector: a match at 1072 gives the entry at 1024. The big-endian number at byte 8 of
        // the entry is the first sector of the partition.
        const size_t entry = ByteView(disk).text().find("Apple_HFS") / 512 * 512;
        const ByteView volume = ByteView(disk).from(512 * ByteView(disk).u32be(entry + 8));
        bytes.assign(volume.begin(), volume.end());
    }

    /// The offset of the data fork in the catalog record of a file with an ASCII name.
    [[nodiscard]] size_t forkOf(std::string_view name) const {
        std::string pattern;
        // Writes the name as big-endian UTF-16 and adds the word 2, which is the type of a file
        // record. This anchors the match at the end of the key, so a longer name that starts the
        // same does not match. The record begins after the name, and its data fork 88 bytes
        // further on: for "room" that is 8 + 88 bytes after the match.
        for (const char c : std::string(name) + '\2') pattern += {'\0', c};
        return ByteView(bytes).text().find(pattern) + 2 * name.size() + 88;
    }
    [[nodiscard]] uint32_t at(size_t offset) const { return ByteView(bytes).u32be(offset); }

    static constexpr size_t kBlock = 2048;
    Bytes disk;
    Bytes bytes;
};

TEST(HFSPlus, ListsEveryFileOfAPartitionInAnAppleMap) {
    // The longest name here mixes Japanese characters with 200 ASCII ones, so both the UTF-16
    // conversion and long keys are covered.
    Files files = {{"東京 " + std::string(200, 'x') + ".jpg", noise(70'001)}};
    for (int i = 0; i < 200; ++i) files[concatenate("DCIM/", i % 7, "/IMG_", i, ".jpg")] = noise(1000 + 37 * i, i);

    OpenDisk open(PlusVolume(files).disk);
    // The map can list partitions that hold no file system, so the search goes on until one can be
    // decoded.
    int32_t partition = 0;
    while (partition < open.disk.getPartitionCount() && !open.decode(partition)) ++partition;
    ASSERT_EQ(open.disk.getFileSystem(), "HFS+");
    expectFiles(open, "ISOIMAGE", files);
    EXPECT_EQ(open.records(Active).at("ISOIMAGE/DCIM/0/IMG_0.jpg").modificationTime, from_time_t(1'234'567'890));
    EXPECT_EQ(open.records(Active).at("ISOIMAGE/DCIM").flags.bits(), 0x11);
    EXPECT_TRUE(open.records(Deleted).empty());
    EXPECT_EQ(open.disk.getFreeSpace(), 0);
}

TEST(HFSPlus, FreeSpaceFollowsTheBitmap) {
    PlusVolume volume({{"a.jpg", noise(100'000)}});
    // The fork of the allocation file starts at byte 112 of the header, and the first block of its
    // first extent at byte 16 of the fork.
    const size_t bitmap = volume.at(kHeaderAt + 112 + 16) * PlusVolume::kBlock;
    // The highest bit is the lowest block, and a set bit means used. Byte 2 covers blocks 16 to 23
    // and leaves 19 to 23 free; byte 3 adds block 24. That makes six blocks.
    volume.bytes[bitmap + 2] = 0b1110'0000;
    volume.bytes[bitmap + 3] = 0b0111'1111;

    OpenDisk open(volume.bytes);
    ASSERT_TRUE(open.disk.analyzePartition(0) && open.disk.populateUnallocatedSpace());
    EXPECT_EQ(*open.disk.getBlockLayout(), (io::BlockLayout{{19, 24}}));
    EXPECT_EQ(open.disk.getFreeSpace(), 6 * 2048);
}

TEST(HFSPlus, OverflowExtentsComeInTheOrderOfTheFile) {
    constexpr size_t kBlock = PlusVolume::kBlock, kBlocks = 20;
    const Bytes content = noise(kBlocks * kBlock);
    Bytes backwards;
    // Stores the blocks in reverse, so the content reads correctly only if the extents are
    // followed in the order of the file.
    for (size_t i = kBlocks; i-- > 0;) append(backwards, ByteView(content).slice(i * kBlock, kBlock));
    PlusVolume volume({{"photo.jpg", backwards}, {"room", Bytes(3 * kBlock)}});

    // Each block of the photograph becomes an extent, the last one first.
    const size_t fork = volume.forkOf("photo.jpg");
    const uint32_t last = volume.at(fork + 16) + kBlocks - 1;
    // Writes up to eight extents of one block, beginning with extent `from` of the file. Extent i
    // points to block last - i; the shift puts the start into the upper half and the 1 is the
    // length. From 16 there are only four left, and the zeros of "room" fill the rest.
    const auto putExtents = [&](size_t offset, size_t from) {
        for (size_t i = from; i < std::min(from + 8, kBlocks); ++i) {
            putBig(volume.bytes, offset + 8 * (i - from), uint64_t{last - i} << 32 | 1, 8);
        }
    };
    // The catalog record takes extents 0 to 7. The fork still claims 20 blocks, so the other 12
    // must come from the overflow file.
    putExtents(fork + 16, 0);

    // The other file becomes an extents-overflow file: a header node, and two leaves that lie in the wrong order.
    const size_t room = volume.forkOf("room");
    const size_t tree = volume.at(room + 16) * kBlock;
    // Byte 192 of the header is the fork of the extents-overflow file, so the tree is now read
    // from the blocks of "room".
    put(volume.bytes, kHeaderAt + 192, Bytes(&volume.bytes[room], &volume.bytes[room + 80]));
    volume.bytes[tree + 8] = 1;
    putBig(volume.bytes, tree + 32, kBlock, 2);
    putBig(volume.bytes, tree + 36, 3, 4);
    // The leaf that lies first holds extents 16 to 19 and the second holds 8 to 15. Joining them
    // as they lie would mix up the photograph.
    for (const auto& [leaf, from] : {std::pair(tree + kBlock, 16), std::pair(tree + 2 * kBlock, 8)}) {
        put(volume.bytes, leaf + 8, Bytes{0xFF, 1, 0, 1, 0, 0, 0, 10, 0, 0});
        // Eight bytes into the catalog record, 80 before its data fork, is the number of the file.
        // It ties the leaf to photo.jpg.
        putBig(volume.bytes, leaf + 18, volume.at(fork - 80), 4);
        putBig(volume.bytes, leaf + 22, from, 4);
        putExtents(leaf + 26, from);
        putBig(volume.bytes, leaf + kBlock - 2, 14, 2);
    }

    OpenDisk open(volume.bytes);
    ASSERT_TRUE(open.decode());
    const FileRecord whole = open.records(Active).at("ISOIMAGE/photo.jpg");
    EXPECT_EQ(open.read(whole), content);
    EXPECT_EQ(whole.flags.bits(), 0x05);

    // Spoils the kind of the leaf with extents 8 to 15. Extents 16 to 19 are still readable but
    // cannot follow the first eight, so the layout ends there and the file no longer counts as
    // whole.
    volume.bytes[tree + 2 * kBlock + 8] = 0x55;
    OpenDisk damaged(volume.bytes);
    ASSERT_TRUE(damaged.decode());
    const FileRecord part = damaged.records(Active).at("ISOIMAGE/photo.jpg");
    EXPECT_EQ(part.layout.size(), 8u);
    EXPECT_EQ(part.flags.bits(), 0x01);
}

TEST(HFSPlus, AFileWithoutSoundExtentsCountsAsDeleted) {
    PlusVolume volume({{"empty", {}}, {"first", noise(10)}, {"second", noise(10, 2)}});
    // Larger than 32 bits, so that losing the upper half of the size would show.
    constexpr int64_t kSize = (int64_t{5} << 32) + 7;
    const uint32_t totalBlocks = volume.at(kHeaderAt + 44);
    const size_t second = volume.forkOf("second");
    const BlockNumber start = volume.at(second + 16);
    // Blocks count from 0, so this start is one past the last block and the extent is refused.
    putBig(volume.bytes, volume.forkOf("first") + 16, totalBlocks, 4);
    putBig(volume.bytes, second, kSize, 8);
    // Starts on the last block but is two long. The sound extent before it is kept, and the
    // placeholder marks where the layout breaks off.
    putBig(volume.bytes, second + 24, uint64_t{totalBlocks - 1} << 32 | 2, 8);
    putBig(volume.bytes, second - 88 + 12, 0, 4);
    // The seconds from 1904, where HFS+ time begins, to 1970. The result is zero in Unix time,
    // while the zero stored above counts as no date at all.
    putBig(volume.bytes, second - 88 + 16, 2'082'844'800, 4);

    OpenDisk open(volume.bytes);
    ASSERT_TRUE(open.decode());
    const auto deleted = open.records(Deleted);
    EXPECT_EQ(deleted.at("ISOIMAGE/empty").layout, io::FileLayout{kNoData});
    EXPECT_EQ(deleted.at("ISOIMAGE/first").layout, io::FileLayout{kNoData});
    const FileRecord& file = deleted.at("ISOIMAGE/second");
    EXPECT_EQ(file.layout, (io::FileLayout{{start, start}, kNoData}));
    EXPECT_EQ(file.size, kSize);
    EXPECT_TRUE(file.creationTime.is_not_a_date_time());
    EXPECT_EQ(file.modificationTime, from_time_t(0));
    EXPECT_TRUE(open.disk.getBlockLayout()->contains(start));
}

TEST(HFSPlus, ACatalogThatCannotBeReadIsAFailure) {
    PlusVolume volume({{"a.jpg", noise(10)}});
    // Sends the second extent of the catalog far beyond the medium. The header is left alone
    // otherwise, so the failure comes from reading the catalog.
    putBig(volume.bytes, kHeaderAt + 272 + 24, uint64_t{1'000'000} << 32 | 2, 8);
    const DiagnosticCapture diagnostics;
    EXPECT_FALSE(OpenDisk(volume.bytes).decode());
    EXPECT_TRUE(diagnostics.contains("Reading Data from block "));
}

TEST(HFSHeaders, AreRefusedWhenTheyCannotBeTrue) {
    const Bytes classic = HfsVolume(800).bytes();
    const Bytes plus = PlusVolume({{"a.jpg", noise(10)}}).bytes;
    // The creation time in the header, from which the cases on modification times are reckoned.
    const uint32_t created = ByteView(plus).u32be(kHeaderAt + 16);
    const struct {
        const char* what;
        const Bytes& volume;
        size_t offset, width;
        uint32_t value;
        bool accepted = false;
    } cases[] = {
        {"bitmap in sector 4", classic, 14, 2, 4},
        {"block size 0", classic, 20, 4, 0},
        {"name too long", classic, 36, 1, 29},
        {"backed up before it was made", classic, 64, 4, 1},
        {"block size 1000", plus, 40, 4, 1000},
        {"catalog larger than the volume", plus, 272 + 12, 4, 1'000'000},
        {"bitmap with more extents than blocks", plus, 112 + 20, 4, 2},
        {"bitmap beyond the medium", plus, 112 + 16, 4, 1'000'000},
        {"modified days before it was made", plus, 20, 4, created - 200'000},
        {"made east of Greenwich", plus, 20, 4, created - 9 * 3600, true},
        {"HFSX", plus, 1, 1, 'X', true},
    };
    // Each case patches a fresh copy, so one fault is tested at a time. A refused header still
    // leaves a partition that starts at byte 0.
    for (const auto& c : cases) {
        Bytes bytes = c.volume;
        putBig(bytes, kHeaderAt + c.offset, c.value, c.width);
        OpenDisk open(std::move(bytes));
        ASSERT_TRUE(open.disk.analyzePartition(0));
        EXPECT_EQ(open.disk.hasFileSystem(), c.accepted) << c.what;
        EXPECT_EQ(open.disk.getFileSystemConfiguration(0)->byteOffset, 0) << c.what;
    }
}

}  // namespace
}  // namespace Reassembly::test
