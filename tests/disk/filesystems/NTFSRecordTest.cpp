/*
 * Tests the NTFS parsers on hand-made bytes, without a volume: the boot sector, the run lists of
 * records and the fixups at sector ends. Tables of cases pair sound input with faulty input and
 * state how much of it must survive.
 */
#include <gtest/gtest.h>

#include "disk/filesystems/ntfs/MFTRecordParser.h"
#include "support/Bytes.h"

namespace Reassembly::test {
namespace {

using namespace ntfs;

// Clusters run from 0 to 0x5FFF, which is the limit for the run lists below.
const NTFSGeometry kGeometry{.sectorBytes = 512, .sectorsPerCluster = 1, .totalSectors = 0x6000, .recordSize = 1024};

// A positive code counts clusters: code 2 with clusters of 512 bytes gives 1024. A negative one is
// a power of two: 0xF6 is -10 and gives 2^10 = 1024. 0xF8 would give 256 and 0xF1 32,768, and both
// are refused.
TEST(NTFSBootSector, GivesTheRecordSizeOrIsRefused) {
    constexpr uint32_t kRefused = 0;
    const struct {
        uint16_t sectorBytes;
        uint8_t sectorsPerCluster;
        uint8_t recordSizeCode;
        uint32_t recordSize;
        uint64_t totalSectors = 1000;
    } cases[] = {
        {512, 8, 0xF6, 1024},     {512, 1, 2, 1024},           {512, 4, 1, 2048},
        {4096, 1, 1, 4096},       {512, 8, 0xF1, kRefused},    {512, 8, 0x80, kRefused},
        {512, 8, 0xF8, kRefused}, {512, 128, 0, kRefused},     {500, 8, 0xF6, kRefused},
        {512, 0, 0xF6, kRefused}, {512, 8, 0xF6, kRefused, 0}, {512, 8, 0xF6, kRefused, 1ull << 60},
    };
    for (const auto& c : cases) {
        Bytes sector(512);
        putField(sector, 11, c.sectorBytes, 2, ByteOrder::Little);
        sector[13] = c.sectorsPerCluster;
        putField(sector, 40, c.totalSectors, 8, ByteOrder::Little);
        sector[64] = c.recordSizeCode;
        EXPECT_EQ(parseBootSector(sector).value_or(NTFSGeometry{}).recordSize, c.recordSize) << &c - cases;
    }
}

// The low half of a run's first byte is the width of its length, the high half that of its offset,
// which is signed and relative to the run before. In "backwards", 0xF0 is -16 and leads from
// 0x5634 to 0x5624. In "overlapping", the run at 12 is dropped but still moves the base, so the
// next offset of 8 gives 20.
TEST(NTFSRunList, YieldsTheRunsBeforeTheFirstFault) {
    const struct {
        const char* what;
        Bytes list;
        io::FileLayout runs;
        RecordNumber owner = 64;
        NTFSVersion version = NTFSVersion::V3_1;
    } cases[] = {
        {"backwards", {0x21, 0x18, 0x34, 0x56, 0x11, 0x05, 0xF0, 0}, {{0x5634, 0x564B}, {0x5624, 0x5628}}},
        {"adjacent", {0x11, 2, 10, 0x11, 3, 2, 0}, {{10, 14}}},
        {"overlapping", {0x11, 4, 10, 0x11, 1, 2, 0x11, 1, 8, 0}, {{10, 13}, {20, 20}}},
        {"a hole larger than the volume", {0x11, 1, 10, 0x03, 0, 0, 1, 0x11, 1, 5, 0}, {{10, 10}, {15, 15}}},
        {"no offset in $Boot", {0x01, 2, 0}, {{0, 1}}, kBootRecord},
        {"-1 at the start", {0x11, 1, 0xFF, 0x11, 1, 10, 0}, {{10, 10}}},
        {"-1 later", {0x11, 1, 10, 0x11, 1, 0xFF, 0}, {{10, 10}, {9, 9}}},
        {"-1 in NTFS 1.2", {0x11, 1, 10, 0x11, 1, 0xFF, 0}, {{10, 10}}, 64, NTFSVersion::V1_2},
        {"beyond the volume", {0x21, 1, 0xFE, 0x5F, 0x11, 2, 1, 0x11, 1, 0x80, 0}, {{0x5FFE, 0x5FFE}}},
        {"before the volume", {0x11, 1, 10, 0x11, 1, 0xF0, 0x11, 1, 0x70, 0}, {{10, 10}}},
        {"a field too wide", {0x11, 1, 10, 0x18, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0}, {{10, 10}}},
        {"cut short", {0x11, 1, 10, 0x21, 1, 5}, {{10, 10}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MFTRecordParser(kGeometry, c.version).decodeDataRuns(c.list, c.owner).runs, c.runs) << c.what;
    }
}

// "SQ" is the expected sector end, followed by the true bytes of both sectors. The first sector
// does not end in "SQ" and stays as it is; the second must still get "22", not the unused "11".
TEST(NTFSFixups, LeaveATornSectorAloneAndKeepCounting) {
    Bytes record(1024);
    record[4] = 48;
    put(record, 48, bytesOf("SQ1122"));
    put(record, 510, bytesOf("xx"));
    put(record, 1022, bytesOf("SQ"));
    applyFixups(record);
    EXPECT_TRUE(ByteView(record).matches(510, "xx"));
    EXPECT_TRUE(ByteView(record).matches(1022, "22"));
}

}  // namespace
}  // namespace Reassembly::test
