#include "disk/filesystems/fat/FATGeometry.h"

#include "disk/filesystems/fat/FATDirectoryEntry.h"

namespace Reassembly {
namespace {

constexpr int64_t kFewestFat16Clusters = 4085;
constexpr int64_t kFewestFat32Clusters = 65525;

FileSystemType typeFor(int64_t clusters) {
    if (clusters < kFewestFat16Clusters) return FileSystemType::Fat12;
    return clusters < kFewestFat32Clusters ? FileSystemType::Fat16 : FileSystemType::Fat32;
}

io::BlockRange sectorsAt(int64_t offset, int64_t bytes) {
    return {offset / kSectorBytes, ceilDiv(offset + bytes, kSectorBytes) - 1};
}

}  // namespace

std::optional<FATGeometry> FATGeometry::read(ByteView bootSector) {
    const auto shortOrLong = [&](size_t shortField, size_t longField) -> int64_t {
        return bootSector.u16le(shortField) != 0 ? bootSector.u16le(shortField) : bootSector.u32le(longField);
    };
    const int64_t reservedSectors = bootSector.u16le(14);
    const int64_t fatCount = bootSector.u8(16);
    const int64_t rootEntries = bootSector.u16le(17);
    const int64_t fatSectors = shortOrLong(22, 36);

    FATGeometry volume;
    volume.sectorBytes = bootSector.u16le(11);
    volume.sectorsPerCluster = bootSector.u8(13);
    volume.totalSectors = shortOrLong(19, 32);
    volume.mediaByte = bootSector.u8(21);
    volume.rootCluster = bootSector.u32le(44);
    if (volume.clusterBytes() == 0 || volume.clusterBytes() % kSectorBytes != 0) return std::nullopt;

    volume.fatOffset = reservedSectors * volume.sectorBytes;
    volume.fatBytes = fatSectors * volume.sectorBytes;
    volume.rootAreaOffset = volume.fatOffset + fatCount * volume.fatBytes;
    volume.dataOffset = volume.rootAreaOffset + roundUp(rootEntries * FATDirectoryEntry::kBytes, volume.sectorBytes);
    volume.clusters = (volume.totalSectors * volume.sectorBytes - volume.dataOffset) / volume.clusterBytes();
    if (volume.clusters < 1 || volume.entryCount() > UINT32_MAX) return std::nullopt;

    volume.type = typeFor(volume.clusters);
    const size_t labelOffset = volume.type == FileSystemType::Fat32 ? 71 : 43;
    volume.label = bootSector.slice(labelOffset, FATDirectoryEntry::kNameBytes).text();
    return volume;
}

bool FATGeometry::isConsistent() const {
    // No chain could name a cluster beyond the marker. That test also keeps the table's image within 1 GiB.
    return sectorBytes % kSectorBytes == 0 && usedFatBytes() <= fatBytes && entryCount() <= getEndOfChainMarker() &&
           dataOffset <= clusterBytes() * entryCount();
}

int FATGeometry::entryBits() const {
    switch (type) {
        case FileSystemType::Fat12: return 12;
        case FileSystemType::Fat16: return 16;
        default: return 32;
    }
}

int64_t FATGeometry::getEndOfChainMarker() const {
    switch (type) {
        case FileSystemType::Fat12: return 0xFF8;
        case FileSystemType::Fat16: return 0xFFF8;
        default: return 0x0FFFFFF8;
    }
}

io::BlockRange FATGeometry::usedFatSectors() const {
    return sectorsAt(fatOffset, usedFatBytes());
}

io::BlockRange FATGeometry::rootAreaSectors() const {
    return sectorsAt(rootAreaOffset, dataOffset - rootAreaOffset);
}

io::BlockRange FATGeometry::sectorsOf(const io::BlockRange& clusterRange) const {
    return sectorsAt(dataOffset + (clusterRange.first() - kFirstCluster) * clusterBytes(),
                     clusterRange.length() * clusterBytes());
}

PartitionInfo FATGeometry::partitionInfo() const {
    return {.name = label,
            .clusterBytes = clusterBytes(),
            .sectorsPerCluster = sectorsPerCluster,
            .sectorBytes = sectorBytes,
            .clusters = clusters,
            .mediaByte = mediaByte,
            .totalSectors = totalSectors,
            .sizeBytes = clusters * clusterBytes()};
}

}  // namespace Reassembly
