#include "disk/partitions/GPTPartitionMapDecoder.h"

#include <algorithm>

#include "utils/ByteView.h"

namespace Reassembly {
namespace {

constexpr BlockNumber kHeaderSector = 1;
constexpr io::BlockRange kTableSectors(1, 128);
/// The position of any later sector would not fit in 64 bits.
constexpr uint64_t kLastAddressableSector = INT64_MAX / kSectorBytes - 1;
/// Enough to hold the first and the last sector.
constexpr uint32_t kSmallestEntry = 48;

struct GptHeader {
    uint64_t backupSector;
    uint64_t firstUsableSector;
    uint64_t entriesSector;
    uint32_t entryCount;
    uint32_t entryBytes;

    /// The backup header belongs in the disk's last sector. One before the usable space, or beyond any address, is
    /// damage and says nothing of the disk's size.
    [[nodiscard]] bool placesBackupPlausibly() const {
        return backupSector >= firstUsableSector && backupSector <= kLastAddressableSector;
    }
};

std::optional<GptHeader> readHeader(ByteView sector) {
    const GptHeader header{.backupSector = sector.u64le(32),
                           .firstUsableSector = sector.u64le(40),
                           .entriesSector = sector.u64le(72),
                           .entryCount = sector.u32le(80),
                           .entryBytes = sector.u32le(84)};
    if (!sector.matches(0, "EFI PART")) return std::nullopt;
    if (header.entryBytes < kSmallestEntry || header.entryBytes > kSectorBytes) return std::nullopt;
    return header;
}

/// Where a partition may lie: from the usable space to the backup header or to the medium's end, whichever comes
/// later, so that a damaged backup field hides nothing that the medium holds. A partition may run past the end of an
/// image that was cut short, but one that begins beyond it holds nothing that could be read.
class PartitionBounds {
public:
    PartitionBounds(const GptHeader& header, uint64_t mediumSectors)
        : first_(header.firstUsableSector), mediumSectors_(mediumSectors) {
        if (header.placesBackupPlausibly()) {
            last_ = header.backupSector;
        } else if (mediumSectors == 0) {
            last_ = kLastAddressableSector;
        }
        if (mediumSectors != 0) last_ = std::max(last_, mediumSectors - 1);
    }

    [[nodiscard]] bool admit(uint64_t first, uint64_t last) const {
        const bool beginsOnMedium = mediumSectors_ == 0 || first < mediumSectors_;
        return first != 0 && first >= first_ && first <= last && last <= last_ && beginsOnMedium;
    }

private:
    uint64_t first_;
    uint64_t last_ = 0;
    uint64_t mediumSectors_;  ///< 0 while unknown.
};

}  // namespace

bool GPTPartitionMapDecoder::decode(io::MediaStream& window) {
    const auto header = readHeader(window.find(kHeaderSector));
    if (!header) return false;
    const int64_t knownBytes = container().diskBytes;
    const PartitionBounds bounds(*header, std::max(knownBytes, window.streamSize()) / kSectorBytes);
    container().scheme = PartitionMapScheme::Gpt;
    bool believesBackup = header->placesBackupPlausibly();
    if (believesBackup) container().diskBytes = static_cast<int64_t>(header->backupSector) * kSectorBytes;

    window.map({kTableSectors});
    const uint32_t perSector = kSectorBytes / header->entryBytes;
    for (uint32_t i = 0; i < header->entryCount; ++i) {
        const ByteView sector = window.find(static_cast<BlockNumber>(header->entriesSector + i / perSector));
        if (sector.empty()) return false;
        const ByteView entry = sector.from(i % perSector * header->entryBytes);
        const uint64_t first = entry.u64le(32);
        const uint64_t last = entry.u64le(40);
        if (!bounds.admit(first, last)) continue;
        container().addSectors(PartitionType::Standard, first, last - first + 1);
        // A backup header before the end of a partition is damage too: the disk keeps the size it was known by.
        if (believesBackup && last > header->backupSector) {
            believesBackup = false;
            container().diskBytes = knownBytes;
        }
    }
    return true;
}

}  // namespace Reassembly
