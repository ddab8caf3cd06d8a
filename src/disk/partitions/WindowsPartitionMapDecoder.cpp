#include "disk/partitions/WindowsPartitionMapDecoder.h"

#include <algorithm>

#include "utils/ByteView.h"

namespace Reassembly {
namespace {

constexpr size_t kTableOffset = 446;
constexpr size_t kEntryBytes = 16;
constexpr size_t kEntriesInTable = 4;
constexpr size_t kSignatureOffset = 510;
constexpr uint8_t kInactive = 0x00;
constexpr uint8_t kBootable = 0x80;
/// Far more than any system makes. A forged chain could have a record in every sector of the drive.
constexpr size_t kMostExtendedRecords = 4096;

enum class EntryClass { Data, Extended, Other };

struct TableEntry {
    EntryClass entryClass;
    BlockNumber firstSector;
    int64_t sectorCount;
};

EntryClass classOf(uint8_t type) {
    constexpr uint8_t kDataTypes[] = {0x00, 0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x11, 0x14, 0x16, 0x1B,
                                      0x1C, 0x1E, 0x42, 0x82, 0x83, 0x85, 0x86, 0x87, 0xA0, 0xA1, 0xA5, 0xA6,
                                      0xA8, 0xA9, 0xAB, 0xAF, 0xB7, 0xB8, 0xEE, 0xEF, 0xFB, 0xFC};
    constexpr uint8_t kExtendedChs = 0x05;
    constexpr uint8_t kExtendedLba = 0x0F;
    if (type == kExtendedChs || type == kExtendedLba) return EntryClass::Extended;
    return std::ranges::binary_search(kDataTypes, type) ? EntryClass::Data : EntryClass::Other;
}

/// The entries before the first that is empty or no entry at all: a volume's own boot sector has code in this place.
std::vector<TableEntry> readTable(ByteView sector) {
    std::vector<TableEntry> table;
    while (table.size() < kEntriesInTable) {
        const ByteView entry = sector.slice(kTableOffset + table.size() * kEntryBytes, kEntryBytes);
        const uint8_t status = entry.u8(0);
        const uint32_t sectorCount = entry.u32le(12);
        if ((status != kInactive && status != kBootable) || sectorCount == 0) break;
        table.push_back({classOf(entry.u8(4)), entry.u32le(8), sectorCount});
    }
    return table;
}

/// Each record once, so that a chain which leads back into itself ends.
void addPending(std::vector<BlockNumber>& pending, BlockNumber sector) {
    if (pending.size() < kMostExtendedRecords && std::ranges::count(pending, sector) == 0) pending.push_back(sector);
}

}  // namespace

bool WindowsPartitionMapDecoder::decode(io::MediaStream& window) {
    const ByteView bootRecord = window.find(0);
    if (!bootRecord.matches(kSignatureOffset, "\x55\xAA")) return false;

    const std::vector<TableEntry> table = readTable(bootRecord);
    std::vector<BlockNumber> pending;
    for (const TableEntry& entry : table) {
        if (entry.entryClass == EntryClass::Data) {
            container().addSectors(PartitionType::Standard, entry.firstSector, entry.sectorCount);
        } else if (entry.entryClass == EntryClass::Extended) {
            extendedBase_ = entry.firstSector;
            addPending(pending, extendedBase_);
        }
    }
    if (table.size() < kEntriesInTable && pending.empty() && container().partitions.empty()) return false;

    for (size_t i = 0; i < pending.size(); ++i) decodeExtended(window, pending[i], pending);
    container().scheme = PartitionMapScheme::Mbr;
    return true;
}

bool WindowsPartitionMapDecoder::decodeExtended(io::MediaStream& window, BlockNumber sector,
                                                std::vector<BlockNumber>& pending) {
    if (!window.map({{sector, sector}})) return false;
    for (const TableEntry& entry : readTable(window.find(sector))) {
        const BlockNumber start =
            entry.firstSector + (entry.entryClass == EntryClass::Extended ? extendedBase_ : sector);
        if (window.streamSize() != 0 && start * kSectorBytes >= window.streamSize()) break;
        switch (entry.entryClass) {
            case EntryClass::Data: container().addSectors(PartitionType::Standard, start, entry.sectorCount); break;
            case EntryClass::Extended: addPending(pending, start); break;
            case EntryClass::Other: return false;
        }
    }
    return true;
}

}  // namespace Reassembly
