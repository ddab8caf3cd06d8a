// FAT volumes in states that no tool leaves them in.

#include "disk/filesystems/fat/FATTableDecoder.h"

#include <gmock/gmock.h>

#include "support/DiagnosticCapture.h"
#include "support/OpenDisk.h"

namespace Reassembly {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::Key;

constexpr size_t kSector = 512;
constexpr uint8_t kLabel = 0x08;
constexpr uint8_t kFolder = 0x10;
constexpr uint8_t kFile = 0x20;
constexpr uint16_t kEnd = 0xFFFF;
// Cluster numbers start at 2, so 0 is free to stand for the root folder.
constexpr int kRoot = 0;

void putLe(Bytes& bytes, size_t offset, uint64_t value, size_t width) {
    putField(bytes, offset, value, width, ByteOrder::Little);
}

/// One reserved sector, one FAT, one sector of root entries, and clusters of one sector.
Bytes bootSector(uint32_t clusters, uint16_t fatSectors) {
    // The 16 root entries of 32 bytes fill one sector. The total at offset 32 is therefore the
    // reserved sector, the table, the root sector and the clusters.
    Bytes boot(kSector);
    putLe(boot, 11, kSector, 2);
    boot[13] = boot[14] = boot[16] = 1;
    boot[17] = 16;
    putLe(boot, 22, fatSectors, 2);
    putLe(boot, 32, 2 + fatSectors + clusters, 4);
    return boot;
}

/// A FAT16 volume that is written slot by slot. A folder is named by its cluster.
class Volume {
public:
    // Clusters 2 to 4091 are 4090 clusters, just above the 4084 that would still make the volume
    // FAT12.
    static constexpr int kLastCluster = 4091;

    Volume() {
        bytes.resize((kRootSector + kLastCluster) * kSector);
        chain({0, kEnd});
    }

    /// Links each cluster to the next.
    void chain(const std::vector<uint16_t>& links) {
        // Writes one table entry per pair: {2, 4, kEnd} sets entry 2 to 4 and entry 4 to kEnd. A
        // list of one link writes nothing.
        for (size_t i = 0; i + 1 < links.size(); ++i) putLe(bytes, kSector + 2 * links[i], links[i + 1], 2);
    }

    /// Returns the slot's offset.
    size_t add(int folder, std::string_view name, uint8_t attributes, uint32_t cluster = 0) {
        // Cluster 2 lies right behind the root sector, so cluster n is n - 1 sectors after it.
        // Slots are counted per cluster: the second cluster of a folder is filled under its own
        // number, and more than 16 slots would run into the next sector.
        const size_t at = (kRootSector + std::max(folder - 1, 0)) * kSector + 32 * slotsUsed_[folder]++;
        put(bytes, at, bytesOf(name));
        bytes[at + 11] = attributes;
        putLe(bytes, at + 20, cluster >> 16, 2);
        putLe(bytes, at + 26, cluster, 2);
        // Every entry claims 100 bytes, less than a cluster, so the longer layouts expected below
        // can come only from the table.
        putLe(bytes, at + 28, 100, 4);
        return at;
    }

    void addFragment(int folder, std::u16string text) {
        constexpr size_t kUnitOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        // The letter A is 0x41, which marks the fragment as both the first and the last of its
        // name. The checksum byte at offset 13 stays zero. The units written below replace what
        // add() put at offsets 20 and 28.
        const size_t at = add(folder, "A", 0x0F);
        (text += u'\0').resize(std::size(kUnitOffsets), 0xFFFF);
        for (size_t i = 0; i < text.size(); ++i) putLe(bytes, at + kUnitOffsets[i], text[i], 2);
    }

    Bytes bytes = bootSector(kLastCluster - 1, kFatSectors);

private:
    static constexpr size_t kFatSectors = 16;
    static constexpr size_t kRootSector = 1 + kFatSectors;

    std::map<int, size_t> slotsUsed_;
};

struct FATTableDecoderTest : testing::Test {
    // Call this once the volume is complete, since both maps are filled here. A failed ASSERT
    // leaves only this method, not the test that called it.
    void decode() {
        open.emplace(volume.bytes);
        ASSERT_TRUE(open->decode());
        live = open->records(RecordState::Active);
        deleted = open->records(RecordState::Deleted);
    }
    // Gives the clusters of the volume that the block layout leaves out, which are those a scan of
    // that layout would not visit.
    [[nodiscard]] io::BlockLayout keptFromTheScan() const {
        return CorvaneTools::complementLayout(*open->disk.getBlockLayout(), 2, Volume::kLastCluster + 1);
    }

    DiagnosticCapture diagnostics;
    Volume volume;
    std::optional<OpenDisk> open;
    std::map<std::string, FileRecord> live, deleted;
};

TEST(FATGeometry, TheNumberOfClustersGivesTheKindAndMustFitTheTable) {
    using enum FileSystemType;
    // The kind follows from the cluster count alone: 4085 is the first FAT16 count and 65525 the
    // first FAT32 count. The table needs two entries more than there are clusters. With FAT12, 339
    // clusters need 341 entries of 12 bits, or 511.5 bytes, which fit one sector; 340 clusters
    // need 513 bytes, which do not.
    const std::tuple<uint32_t, uint16_t, FileSystemType, bool> kCases[] = {
        {4084, 12, Fat12, true},   {4085, 16, Fat16, true},    {4085, 15, Fat16, false}, {65524, 256, Fat16, true},
        {65525, 512, Fat32, true}, {65525, 511, Fat32, false}, {339, 1, Fat12, true},    {340, 1, Fat12, false},
    };
    for (const auto& [clusters, fatSectors, type, isConsistent] : kCases) {
        const auto geometry = FATGeometry::read(bootSector(clusters, fatSectors)).value();
        EXPECT_EQ(geometry.type, type) << clusters;
        EXPECT_EQ(geometry.isConsistent(), isConsistent) << clusters;
    }
    // Without clusters, or with all fields zero, there is no geometry at all. A table that is too
    // small still gives one, marked as inconsistent.
    EXPECT_FALSE(FATGeometry::read(bootSector(0, 1)));
    EXPECT_FALSE(FATGeometry::read(Bytes(kSector)));
}

TEST_F(FATTableDecoderTest, EveryChainEnds) {
    constexpr int kLast = Volume::kLastCluster;
    // A chain may run backwards, and it stops before a cluster it already holds: 30, 31, 40 does
    // not take 31 again. An end at a free entry adds {0, 0}, one at a bad cluster adds {-2, -2},
    // and a link past the last cluster adds nothing.
    const std::tuple<std::string, std::vector<uint16_t>, io::FileLayout> kCases[] = {
        {"BACK", {20, 21, 10, 0xFFF8}, {{20, 21}, {10, 10}}},
        {"LOOP", {30, 31, 40, 31}, {{30, 31}, {40, 40}}},
        {"TOFREE", {50, 52, 0}, {{50, 50}, {52, 52}, {0, 0}}},
        {"TOBAD", {60, 0xFFF7}, {{60, 60}, {-2, -2}}},
        {"OFFEND", {kLast - 1, kLast, kLast + 1}, {{kLast - 1, kLast}}},
        {"EMPTY", {0}, {{0, 0}}},
    };
    for (const auto& [name, links, layout] : kCases) {
        volume.add(kRoot, (name + "           ").substr(0, 11), kFile, links[0]);
        volume.chain(links);
    }
    decode();
    for (const auto& [name, links, layout] : kCases) {
        EXPECT_EQ(live.at(name).layout, layout) << name;
        EXPECT_EQ(live.at(name).flags.bits(), 0x05) << name;
    }
}

TEST_F(FATTableDecoderTest, OnlyAFewFilesGetAChainThatManyShare) {
    std::vector<uint16_t> links;
    // Steps of two keep neighbours apart, so the 1000 clusters make 1000 runs. Sixteen files start
    // at the same cluster. The second still gets the whole chain, while the last gets its first
    // cluster and the {-2, -2} mark, which bounds the memory that shared chains can take.
    for (uint16_t cluster = 100; cluster < 2100; cluster += 2) links.push_back(cluster);
    links.push_back(kEnd);
    volume.chain(links);
    for (char name = 'A'; name <= 'P'; ++name) volume.add(kRoot, name + std::string(10, ' '), kFile, 100);
    decode();
    EXPECT_EQ(live.at("B").layout.size(), 1000);
    EXPECT_EQ(live.at("P").layout, (io::FileLayout{{100, 100}, {-2, -2}}));
}

TEST_F(FATTableDecoderTest, TellsHowMuchIsLeftOfAFileThatIsGone) {
    // The byte 0xE5 in first place marks a deleted entry and comes out as U+FFE5. The letter after
    // the escape must not be a hex digit, or it would become part of the escape.
    volume.add(kRoot, "\xE5REE       ", kFile, 5);
    volume.add(kRoot, "\xE5SED       ", kFile, 6);
    volume.add(kRoot, "NOCHAIN    ", kFile, 7);
    volume.chain({6, kEnd});
    decode();
    EXPECT_EQ(deleted.at("\uFFE5REE").flags.bits(), 0x06);
    EXPECT_EQ(deleted.at("\uFFE5SED").flags.bits(), 0x02);
    // This entry has no deletion mark, but the table calls its first cluster free. It is therefore
    // listed as deleted, with size 0.
    EXPECT_EQ(deleted.at("NOCHAIN").flags.bits(), 0x01);
    EXPECT_EQ(deleted.at("NOCHAIN").size, 0);
    EXPECT_EQ(deleted.at("NOCHAIN").layout, (io::FileLayout{{7, 7}, {0, 0}}));
    EXPECT_TRUE(diagnostics.contains("Allocated Files : 0\nUnallocated Files : 3\n"));
    EXPECT_FALSE(open->disk.wasDriveFormatted());
}

TEST_F(FATTableDecoderTest, ClustersThatNothingClaimsAreScanned) {
    volume.add(kRoot, "HD         ", kFolder, 2);
    volume.add(2, "FILE       ", kFile, 3);
    volume.chain({2, kEnd});
    volume.chain({3, 4, kEnd});
    // No entry leads to this chain. Its clusters count as used in the free space, which loses six
    // clusters in all, yet they stay in the layout to scan.
    volume.chain({10, 11, 20, kEnd});
    decode();
    EXPECT_EQ(keptFromTheScan(), (io::BlockLayout{{2, 4}}));
    EXPECT_EQ(open->disk.getFreeSpace(), (Volume::kLastCluster - 1 - 6) * kSector);
}

TEST_F(FATTableDecoderTest, PassesOverSlotsThatAreNoEntries) {
    volume.add(kRoot, "SUB        ", kFolder, 2);
    // Clusters 2 and 4 are not adjacent, so the folder consists of two runs.
    volume.chain({2, 4, kEnd});
    // A name of zeros does not end the listing, as the entries behind it are still found.
    volume.add(2, std::string(11, '\0'), kFile);
    volume.add(2, "..         ", kFolder);
    volume.add(2, "1       A-B", kFile);
    volume.add(2, "2*      JPG", kFile);
    putLe(volume.bytes, volume.add(2, "3       JPG", kFile) + 24, 2 << 5 | 30, 2);  // 30 February
    volume.add(2, "4       JPG", kFile);
    // An odd extension or an impossible date alone rules out the entries 1 and 3, whose names
    // start with a digit. This one has both and is kept, but without a time.
    putLe(volume.bytes, volume.add(2, "A       A-B", kFile) + 24, 2 << 5 | 30, 2);
    volume.add(2, "NOWHERE    ", kFolder, 1);
    volume.add(2, "BEYOND     ", kFile, Volume::kLastCluster + 1);
    // The two entries before this one point to clusters that do not exist. What follows them in
    // the same run is dropped, and reading resumes with the next run, at cluster 4.
    volume.add(2, "SAMERUN    ", kFile);
    volume.add(4, "NEXTRUN    ", kFile);
    decode();
    EXPECT_THAT(live, ElementsAre(Key("SUB"), Key("SUB/4.JPG"), Key("SUB/A.A-B"), Key("SUB/NEXTRUN")));
    EXPECT_TRUE(live.at("SUB/A.A-B").modificationTime.is_not_a_date_time());
}

TEST_F(FATTableDecoderTest, FragmentsOfANameCarryOverWithinAFolderButNotIntoAnother) {
    volume.add(kRoot, "ONE        ", kFolder, 2);
    volume.add(kRoot, "TWO        ", kFolder, 3);
    // The label between this fragment and the file L does not use the fragment up, so L gets the
    // long name.
    volume.addFragment(kRoot, u"labelled");
    volume.add(kRoot, "CARD       ", kLabel);
    volume.add(kRoot, "L          ", kFile);
    volume.chain({2, 4, kEnd});
    volume.chain({3, kEnd});
    volume.addFragment(2, u"across.jpg");
    volume.add(4, "A          ", kFile);
    // Nothing follows in this folder, so the fragment must be forgotten before TWO is read.
    volume.addFragment(4, u"left over");
    volume.add(3, "PLAIN      ", kFile);
    decode();
    EXPECT_THAT(live, ElementsAre(Key("ONE"), Key("ONE/across.jpg"), Key("TWO"), Key("TWO/PLAIN"), Key("labelled")));
    // The length is given because the name keeps its terminating zero, which a plain literal would
    // lose.
    EXPECT_EQ(secondNameOf(live.at("labelled")), std::u16string(u"labelled\0", 9));
    EXPECT_EQ(open->disk.getVolumeName(), "CARD       ");
}

TEST_F(FATTableDecoderTest, AFolderThatHoldsItselfIsWalkedOnce) {
    volume.add(kRoot, "LOOP       ", kFolder, 2);
    volume.add(2, "AGAIN      ", kFolder, 2);
    // The folder loops twice over: its chain returns to cluster 2, and so does its own entry
    // AGAIN. AGAIN is listed but not entered.
    volume.chain({2, 2});
    decode();
    EXPECT_THAT(live, ElementsAre(Key("LOOP"), Key("LOOP/AGAIN")));
}

TEST_F(FATTableDecoderTest, ADeletedFolderDoesNotTakeWhatHasItsClusterNow) {
    // The deleted folders come first in the root, so a walk in plain order would reach cluster 3
    // through the first of them and list FIRST and SECOND there instead of under NEW.
    volume.add(kRoot, "\xE5LD1       ", kFolder, 3);
    volume.add(kRoot, "\xE5LD2       ", kFolder, 5);
    volume.add(kRoot, "\xE5LD3       ", kFolder, 6);
    volume.add(kRoot, "DCIM       ", kFolder, 2);
    volume.add(2, "NEW        ", kFolder, 3);
    volume.add(3, "FIRST      ", kFile);
    volume.add(4, "SECOND     ", kFile, 5);
    // Cluster 5 now holds the content of SECOND. The text is laid out like a slot with a valid
    // attribute, so it would pass for an entry if the deleted folder were read.
    volume.add(5, "Just some text", kFile);
    // Nothing else claims cluster 6, but a label in a deleted folder must not name the volume.
    volume.add(6, "No label   ", kLabel);
    volume.chain({2, kEnd});
    volume.chain({3, 4, kEnd});
    volume.chain({5, kEnd});
    decode();
    EXPECT_THAT(live, ElementsAre(Key("DCIM"), Key("DCIM/NEW"), Key("DCIM/NEW/FIRST"), Key("DCIM/NEW/SECOND")));
    // Just the three folders themselves, with nothing below them.
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_NE(open->disk.getVolumeName(), "No label   ");
}

}  // namespace
}  // namespace Reassembly
