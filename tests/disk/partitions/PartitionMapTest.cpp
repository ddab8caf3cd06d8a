#include <gmock/gmock.h>

#include "disk/partitions/PartitionMapReader.h"
#include "disk/partitions/StorageDescriptor.h"
#include "support/BootRecords.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/Volumes.h"

namespace Reassembly {
namespace {

using namespace test;
using enum PartitionType;
using testing::Contains;
using testing::ElementsAre;

constexpr size_t kSector = 512;

/// Type, first sector and number of sectors.
using Place = std::tuple<PartitionType, int64_t, int64_t>;

PartitionContainer readMap(const Bytes& disk, int64_t diskSize = 0) {
    MemoryStream stream(disk);
    PartitionContainer container;
    PartitionMapReader reader(container, diskSize, stream);
    EXPECT_TRUE(reader.initialize() && reader.open(u"") && reader.decode());
    return container;
}

std::vector<Place> placesOf(const PartitionContainer& container) {
    std::vector<Place> places;
    for (const auto& [type, entry, byteOffset] : container.partitions) {
        EXPECT_EQ(entry.configuration.byteOffset, byteOffset);
        places.emplace_back(type, byteOffset / kSector, entry.info.sizeBytes / kSector);
    }
    return places;
}

Bytes mbrDisk() {
    return partitionedDisk(2000,
                           "label: dos\n start=256, size=244, type=c, bootable\n start=756, size=1000, type=5\n"
                           "start=757, size=100, type=7\n start=900, size=100, type=83\n start=1001, size=700, type=b");
}

Bytes gptDisk() {
    return partitionedDisk(2000, "label: gpt\n first-lba: 34\n start=1000, size=967\n start=40, size=100");
}

Bytes hybridDisk() {
    const TempDir files;
    writeFile(files / "a.txt", prose(100));
    return appleDisk(files.path());
}

TEST(PartitionMap, ListsPrimaryAndLogicalPartitionsAndTheGapsBetweenThem) {
    const auto map = readMap(mbrDisk());
    EXPECT_EQ(map.scheme, PartitionMapScheme::Mbr);
    EXPECT_EQ(map.diskBytes, 2000 * kSector);
    EXPECT_THAT(placesOf(map),
                ElementsAre(Place(SmallGap, 1, 255), Place(Standard, 256, 244), Place(Gap, 500, 257),
                            Place(Standard, 757, 100), Place(SmallGap, 857, 43), Place(Standard, 900, 100),
                            Place(SmallGap, 1000, 1), Place(Standard, 1001, 700), Place(Gap, 1701, 299)));
}

TEST(PartitionMap, FollowsTheRulesOfBootRecords) {
    const Slot fat{0x0C, 100, 50};
    const Slot other{0x8E, 10, 10};
    const Slot extended{0x0F, 200, 100};
    const Slot logical{0x07, 1, 9};
    const Slot linkTo220{0x05, 20, 10};
    const struct {
        const char* what;
        std::vector<Slot> mbr, at200, at220;
        PartitionMapScheme scheme;
        std::vector<int64_t> starts;
    } kCases[] = {
        {"an empty slot ends the table", {{}, fat}, {}, {}, PartitionMapScheme::None, {}},
        {"so does a bad status", {fat, {0x07, 10, 10, 0x33}, extended}, {logical}, {}, {}, {100}},
        {"other types are passed over", {other, fat}, {}, {}, {}, {100}},
        {"four of them are still a map", {other, other, other, other}, {}, {}, {}, {}},
        {"two at one place are one", {fat, {0x07, 100, 7}}, {}, {}, {}, {100}},
        {"another type ends a chain", {extended}, {other, linkTo220}, {logical}, {}, {}},
        {"a loop ends", {extended}, {logical, linkTo220}, {logical, linkTo220, {0x05, 0, 1}}, {}, {201, 221}},
        {"the medium's end ends a chain", {extended}, {{0x07, 100, 9}, linkTo220}, {logical}, {}, {}},
    };
    for (const auto& row : kCases) {
        Bytes disk(300 * kSector);
        putBootRecord(disk, 0, row.mbr);
        putBootRecord(disk, 200, row.at200);
        putBootRecord(disk, 220, row.at220);
        const auto map = readMap(disk);
        std::vector<int64_t> starts;
        for (const auto& [type, first, count] : placesOf(map)) {
            if (type == Standard) starts.push_back(first);
        }
        EXPECT_EQ(map.scheme, row.scheme) << row.what;
        EXPECT_EQ(starts, row.starts) << row.what;
    }
}

TEST(PartitionMap, AGapLiesNeitherInAPartitionNorBeyondTheMedium) {
    const auto placesWith = [](const Slot& slot) {
        Bytes disk(300 * kSector);
        putBootRecord(disk, 0, {slot});
        return placesOf(readMap(disk));
    };
    EXPECT_THAT(placesWith({0x04, 0, 300}), ElementsAre(Place(Standard, 0, 300))) << "as mformat writes it";
    EXPECT_THAT(placesWith({0x04, 900, 50}), ElementsAre(Place(Gap, 1, 299), Place(Standard, 900, 50)));
}

TEST(PartitionMap, PrefersAGptToTheMbrThatProtectsIt) {
    const auto map = readMap(gptDisk());
    EXPECT_EQ(map.scheme, PartitionMapScheme::Gpt);
    EXPECT_EQ(map.diskBytes, 1999 * kSector);
    EXPECT_THAT(placesOf(map), ElementsAre(Place(SmallGap, 1, 39), Place(Standard, 40, 100), Place(Gap, 140, 860),
                                           Place(Standard, 1000, 967), Place(SmallGap, 1967, 32)));
}

TEST(PartitionMap, DoesNotBelieveImpossibleGptFields) {
    constexpr size_t kHeader = kSector;
    constexpr size_t kFirstEntry = 2 * kSector;
    const struct {
        const char* what;
        size_t offset, width;
        uint64_t value;
        std::vector<int64_t> starts;  ///< Of what is no gap.
    } kCases[] = {
        {"ends at the backup header", kFirstEntry + 40, 8, 1999, {40, 1000}},
        {"ends after it", kFirstEntry + 40, 8, 2000, {40}},
        {"begins before the usable space", kFirstEntry + 32, 8, 33, {40}},
        {"ends before it begins", kFirstEntry + 40, 8, 999, {40}},
        {"entries out of reach: the whole disk", kHeader + 72, 8, UINT64_MAX, {0}},
        {"too many entries: the whole disk as well", kHeader + 80, 4, UINT32_MAX, {0, 40, 1000}},
        {"entries of no size: the MBR", kHeader + 84, 4, 0, {1}},
    };
    const Bytes good = gptDisk();
    for (const auto& row : kCases) {
        Bytes disk = good;
        putField(disk, row.offset, row.value, row.width, ByteOrder::Little);
        std::vector<int64_t> starts;
        for (const auto& [type, first, count] : placesOf(readMap(disk))) {
            if (type != Gap && type != SmallGap) starts.push_back(first);
        }
        EXPECT_EQ(starts, row.starts) << row.what;
    }
}

TEST(PartitionMap, ADamagedBackupFieldNeitherHidesPartitionsNorReachesBeyondTheMedium) {
    constexpr size_t kBackupField = kSector + 32;
    constexpr size_t kSecondStart = 2 * kSector + 128 + 32;
    const struct {
        const char* what;
        uint64_t backup;
    } kCases[] = {
        {"at sector 0", 0},
        {"before the usable space", 33},
        {"before the end of a partition", 1500},
        {"beyond the medium", uint64_t{1} << 40},
        {"beyond any address", UINT64_MAX},
    };
    for (const auto& [what, backup] : kCases) {
        Bytes disk = gptDisk();
        putField(disk, kBackupField, backup, 8, ByteOrder::Little);
        auto map = readMap(disk);
        EXPECT_EQ(map.scheme, PartitionMapScheme::Gpt) << what;
        EXPECT_EQ(map.diskBytes, 2000 * kSector) << what;
        EXPECT_THAT(placesOf(map), ElementsAre(Place(SmallGap, 1, 39), Place(Standard, 40, 100), Place(Gap, 140, 860),
                                               Place(Standard, 1000, 967), Place(SmallGap, 1967, 33)))
            << what;

        // Nothing could be read of a partition that begins beyond the medium.
        putField(disk, kSecondStart, 5000, 8, ByteOrder::Little);
        putField(disk, kSecondStart + 8, 6000, 8, ByteOrder::Little);
        map = readMap(disk);
        EXPECT_THAT(placesOf(map),
                    ElementsAre(Place(Gap, 1, 999), Place(Standard, 1000, 967), Place(SmallGap, 1967, 33)))
            << what;
    }
}

TEST(PartitionMap, ReadsTheAppleMapOfAHybridImage) {
    const Bytes disk = hybridDisk();
    const auto map = readMap(disk);
    EXPECT_EQ(map.scheme, PartitionMapScheme::Apple);
    EXPECT_EQ(map.diskBytes, std::ssize(disk)) << "the descriptor claims terabytes";

    int64_t next = 1;
    int volumes = 0;
    for (const auto& [type, first, count] : placesOf(map)) {
        EXPECT_EQ(first, std::exchange(next, first + count));
        if (type == Apple && ByteView(disk).matches((first + 2) * kSector, "H+")) ++volumes;
    }
    EXPECT_EQ(next * kSector, disk.size());
    EXPECT_EQ(volumes, 1);
}

TEST(PartitionMap, ReadsAnAppleMapOfAnyLengthButNotBeyondItsEntries) {
    Bytes disk(100 * kSector);
    put(disk, 0, bytesOf("ER"));
    putField(disk, 2, 2048, 2, ByteOrder::Big);
    putField(disk, 4, 90, 4, ByteOrder::Big);
    for (size_t block = 1; block <= 20; ++block) {
        put(disk, block * kSector, bytesOf("PM"));
        putField(disk, block * kSector + 4, 20, 4, ByteOrder::Big);
        putField(disk, block * kSector + 8, 30 + 2 * block, 4, ByteOrder::Big);
        putField(disk, block * kSector + 12, 2, 4, ByteOrder::Big);
    }
    const DiagnosticCapture diagnostics;
    const auto map = readMap(disk);
    EXPECT_TRUE(diagnostics.contains("Sector Size is not 512 but 2048\n"));
    EXPECT_EQ(map.partitions.size(), 19 + 2);
    EXPECT_THAT(placesOf(map), Contains(Place(Apple, 70, 2)));
    EXPECT_THAT(placesOf(map), Contains(Place(SmallGap, 72, 18)));

    putField(disk, kSector + 4, UINT32_MAX, 4, ByteOrder::Big);
    EXPECT_EQ(readMap(disk).scheme, PartitionMapScheme::None);
}

TEST(PartitionMap, RefusesAnAppleMapWithAnEntryInEverySector) {
    constexpr size_t kSectors = 5000;
    Bytes disk = bytesOf("ER\2");
    for (size_t block = 1; block < kSectors; ++block) {
        put(disk, block * kSector, bytesOf("PM"));
        putField(disk, block * kSector + 4, kSectors - 1, 4, ByteOrder::Big);
        putField(disk, block * kSector + 8, block, 4, ByteOrder::Big);
        putField(disk, block * kSector + 12, kSectors - block, 4, ByteOrder::Big);
    }
    padTo(disk, kSector);
    EXPECT_THAT(placesOf(readMap(disk)), ElementsAre(Place(WholeDisk, 0, kSectors)));
}

TEST(PartitionMap, ADriveWithoutAMapIsOnePartition) {
    EXPECT_THAT(placesOf(readMap(Bytes(5 * kSector))), ElementsAre(Place(WholeDisk, 0, 5)));
    EXPECT_THAT(placesOf(readMap(FatVolume(200).bytes(), 390 * kSector)), ElementsAre(Place(WholeDisk, 0, 390)));
}

TEST(PartitionMap, FailsUninitialisedAndOnAnEmptyMedium) {
    const DiagnosticCapture diagnostics;
    MemoryStream stream({});
    PartitionContainer container;
    PartitionMapReader reader(container, 0, stream);
    EXPECT_FALSE(reader.open(u""));
    EXPECT_FALSE(reader.decode());
    EXPECT_TRUE(diagnostics.contains("Reassembly::PartitionMapReader::decode : 110 Object not initialized.\n"));
    EXPECT_TRUE(reader.initialize() && reader.open(u""));
    EXPECT_FALSE(reader.decode());
}

TEST(PartitionMap, SurvivesDamagedAndCutMaps) {
    const DiagnosticCapture quiet;
    for (const Bytes& good : {mbrDisk(), gptDisk(), hybridDisk()}) {
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            Bytes disk = good;
            for (const size_t sector : {0, 1, 2, 3, 756}) {
                if (!ByteView(disk).has(sector * kSector, kSector)) continue;
                const auto at = disk.begin() + sector * kSector;
                put(disk, sector * kSector, damaged({at, at + kSector}, seed, seed + sector));
            }
            if (seed % 3 == 0) disk.resize(seed * seed * 7);
            for (const auto& [type, first, count] : placesOf(readMap(disk))) EXPECT_TRUE(first >= 0 && count >= 0);
        }
    }
}

TEST(StorageDescriptor, PutsTheSerialNumberInOrder) {
    struct Drive : MemoryDevice {
        explicit Drive(std::string serialNumber) : MemoryDevice({}), serial(std::move(serialNumber)) {}
        std::optional<platform::DeviceIdentity> identity() const override { return {{"Acme", "Card", serial, 7}}; }
        std::string serial;
    };
    const std::pair<std::string, std::u16string> kCases[] = {
        {"0123456789abcdefghij", u"1032547698badcfehgji"},
        {"     WD-WCAV12345678", u"     WD-WCAV12345678"},
        {"30314a4be9202020202020202020202020206162", u"10KJ \uFFE9            ba"},
        {"short", u"short"},
    };
    for (const auto& [reported, expected] : kCases) {
        PartitionContainer container;
        queryStorageDescriptor(io::BasicInputStream(std::make_unique<Drive>(reported)), container);
        EXPECT_EQ(container.serialNumber, expected) << reported;
        EXPECT_EQ(std::tie(container.vendorId, container.productId, container.busType),
                  std::tuple(u"Acme", u"Card", 7));
    }
}

}  // namespace
}  // namespace Reassembly
