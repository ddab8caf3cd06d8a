#include "disk/partitions/GPTPartitionMapDecoder.h"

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

    [[nodiscard]] bool admits(uint64_t first, uint64_t last) const {
        return first != 0 && first >= firstUsableSector && first <= last && last <= backupSector;
    }
};

std::optional<GptHeader> readHeader(ByteView sector) {
    const GptHeader header{.backupSector = sector.u64le(32),
                           .firstUsableSector = sector.u64le(40),
                           .entriesSector = sector.u64le(72),
                           .entryCount = sector.u32le(80),
                           .entryBytes = sector.u32le(84)};
    if (!sector.matches(0, "EFI PART") || header.backupSector > kLastAddressableSector) return std::nullopt;
    if (header.entryBytes < kSmallestEntry || header.entryBytes > kSectorBytes) return std::nullopt;
    return header;
}

}  // namespace

bool GPTPartitionMapDecoder::decode(io::MediaStream& window) {
    const auto header = readHeader(window.find(kHeaderSector));
    if (!header) return false;
    container().scheme = PartitionMapScheme::Gpt;
    container().diskBytes = static_cast<int64_t>(header->backupSector) * kSectorBytes;

    window.map({kTableSectors});
    const uint32_t perSector = kSectorBytes / header->entryBytes;
    for (uint32_t i = 0; i < header->entryCount; ++i) {
        const ByteView sector = window.find(static_cast<BlockNumber>(header->entriesSector + i / perSector));
        if (sector.empty()) return false;
        const ByteView entry = sector.from(i % perSector * header->entryBytes);
        const uint64_t first = entry.u64le(32);
        const uint64_t last = entry.u64le(40);
        if (header->admits(first, last)) container().addSectors(PartitionType::Standard, first, last - first + 1);
    }
    return true;
}

}  // namespace Reassembly
