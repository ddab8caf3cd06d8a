/*
 * Writes partition tables straight into the bytes of a disk image. One function fills a single
 * boot record, and the other calls it repeatedly to build a chain of logical partitions, starting
 * with the record in sector 0 that points to the extended partition. Bytes of an entry that are
 * not set keep what the disk had there.
 */
#include "support/BootRecords.h"

namespace Reassembly::test {
namespace {

constexpr size_t kSector = 512;
constexpr size_t kTableOffset = 446;
constexpr size_t kEntryBytes = 16;

}  // namespace

void putBootRecord(Bytes& disk, size_t sector, const std::vector<Slot>& slots) {
    size_t at = sector * kSector + kTableOffset;
    // Four entries end at 446 + 64 = 510, just where the signature starts.
    for (const Slot& slot : slots) {
        disk[at] = slot.status;
        disk[at + 4] = slot.type;
        putField(disk, at + 8, slot.first, 4, ByteOrder::Little);
        putField(disk, at + 12, slot.count, 4, ByteOrder::Little);
        at += kEntryBytes;
    }
    putField(disk, sector * kSector + 510, 0xAA55, 2, ByteOrder::Little);
}

Bytes chainedLogicalPartitions(int64_t sectors, int64_t records) {
    constexpr uint32_t kExtendedStart = 2048;
    constexpr uint8_t kExtended = 0x0F;
    constexpr uint8_t kLink = 0x05;
    constexpr uint8_t kNtfs = 0x07;
    // Must hold at least 2048 + 2 * records sectors, as the records are written without a check.
    Bytes disk(sectors * kSector);
    putBootRecord(disk, 0, {{kExtended, kExtendedStart, static_cast<uint32_t>(sectors - kExtendedStart)}});
    // A logical partition counts from its own record, a link from the start of the extended partition.
    for (uint32_t record = 0; record < records; ++record) {
        std::vector<Slot> slots{{kNtfs, 1, 1}};
        // Record 0 in sector 2048 links to 2, which is sector 2050, and the partition of that
        // record is in 2051. The last record gets no link, which ends the chain.
        if (record + 1 < records) slots.push_back({kLink, 2 * (record + 1), 2});
        putBootRecord(disk, kExtendedStart + 2 * record, slots);
    }
    return disk;
}

}  // namespace Reassembly::test
