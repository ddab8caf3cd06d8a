#include "disk/partitions/ApplePartitionMapDecoder.h"

#include "disk/filesystems/SectorCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// Far more than any system makes. A forged map could have an entry in every sector of the drive.
constexpr uint32_t kMostEntries = 4096;

}  // namespace

bool ApplePartitionMapDecoder::decode(io::MediaStream& window) {
    const ByteView descriptor = window.find(0);
    if (!descriptor.matches(0, "ER")) return false;
    const uint16_t blockSize = descriptor.u16be(2);
    const int64_t diskBlocks = descriptor.u32be(4);
    if (blockSize != kSectorBytes) diagnose("Sector Size is not 512 but ", blockSize);

    // The first entry describes the map itself.
    const auto map = convertEntry(window.find(1));
    if (!map || map->entriesInMap > kMostEntries) return false;

    SectorCursor entries(window, io::BlockRange(2, map->entriesInMap));
    while (!entries.atEnd()) {
        const auto entry = convertEntry(entries.next());
        if (!entry) return false;
        container().addSectors(PartitionType::Apple, entry->firstBlock, entry->blockCount);
    }
    if (entries.isCutShort()) return false;

    container().diskBytes = diskBlocks * kSectorBytes;
    container().scheme = PartitionMapScheme::Apple;
    return true;
}

std::optional<ApplePartitionMapDecoder::MapEntry> ApplePartitionMapDecoder::convertEntry(ByteView block) {
    if (!block.matches(0, "PM")) return std::nullopt;
    return MapEntry{.entriesInMap = block.u32be(4), .firstBlock = block.u32be(8), .blockCount = block.u32be(12)};
}

}  // namespace Reassembly
