#pragma once

#include <optional>
#include <string>

#include "disk/partitions/PartitionEntry.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// Where the parts of a FAT volume lie, from its boot sector. Offsets are bytes from the partition's start; the
/// sector ranges are those of the window, 512 bytes each, whatever the volume's own sector size.
struct FATGeometry {
    static constexpr BlockNumber kFirstCluster = 2;

    /// Nothing unless the numbers leave room for a cluster. A volume is known by this arithmetic alone, since cameras
    /// are careless about the signatures.
    [[nodiscard]] static std::optional<FATGeometry> read(ByteView bootSector);

    /// False when the parts do not fit together, such as a table too small for the clusters.
    [[nodiscard]] bool isConsistent() const;

    [[nodiscard]] int64_t clusterBytes() const { return int64_t{sectorBytes} * sectorsPerCluster; }
    /// The number of table entries, which is also the first cluster number that the volume does not have.
    [[nodiscard]] int64_t entryCount() const { return kFirstCluster + clusters; }
    [[nodiscard]] bool isDataCluster(BlockNumber cluster) const {
        return cluster >= kFirstCluster && cluster < entryCount();
    }
    [[nodiscard]] int entryBits() const;
    /// The part of the table that holds the entries.
    [[nodiscard]] int64_t usedFatBytes() const { return ceilDiv(entryCount() * entryBits(), 8); }
    /// This value and all above it end a chain.
    [[nodiscard]] int64_t getEndOfChainMarker() const;

    [[nodiscard]] io::BlockRange usedFatSectors() const;
    /// The root folder of FAT12 and FAT16, which lies between the tables and the clusters.
    [[nodiscard]] io::BlockRange rootAreaSectors() const;
    [[nodiscard]] io::BlockRange sectorsOf(const io::BlockRange& clusterRange) const;

    [[nodiscard]] PartitionInfo partitionInfo() const;

    FileSystemType type = FileSystemType::Unknown;
    uint16_t sectorBytes = 0;
    uint8_t sectorsPerCluster = 0;
    uint8_t mediaByte = 0;
    int64_t totalSectors = 0;
    int64_t clusters = 0;
    int64_t fatOffset = 0;
    int64_t fatBytes = 0;
    int64_t rootAreaOffset = 0;
    int64_t dataOffset = 0;
    BlockNumber rootCluster = 0;  ///< FAT32 only.
    std::string label;            ///< With its trailing blanks.
};

}  // namespace Reassembly
