#pragma once

#include <set>
#include <string>

#include "disk/partitions/PartitionEntry.h"

namespace Reassembly {

/// Java sees these numbers.
enum class PartitionType : int32_t {
    Standard = 0,     ///< From an MBR, primary or logical, or from a GPT.
    NotAnalyzed = 3,  ///< What a disk reports before any partition is current.
    Apple = 5,
    SmallGap = 7,  ///< Space that no partition covers, less than 128 KiB of it.
    Gap = 8,
    WholeDisk = 255,  ///< No map was recognised.
};

enum class PartitionMapScheme : int32_t { Mbr = 0, Apple = 1, Gpt = 2, None = 3 };

struct PartitionData {
    PartitionType type = PartitionType::Standard;
    PartitionEntry entry;
    int64_t byteOffset = 0;

    friend bool operator<(const PartitionData& a, const PartitionData& b) { return a.byteOffset < b.byteOffset; }
};

/// A drive and its partitions.
struct PartitionContainer {
    int64_t diskBytes = 0;  ///< 0 while unknown.
    std::u16string serialNumber;
    std::u16string vendorId;
    std::u16string productId;
    uint32_t busType = 0;
    PartitionMapScheme scheme = PartitionMapScheme::None;
    std::set<PartitionData> partitions;

    /// Does nothing when a partition begins at that byte already.
    void add(PartitionType type, int64_t byteOffset, int64_t sizeBytes) {
        PartitionEntry entry;
        entry.info.sizeBytes = sizeBytes;
        entry.configuration.byteOffset = byteOffset;
        partitions.insert({type, std::move(entry), byteOffset});
    }

    void addSectors(PartitionType type, int64_t firstSector, int64_t sectorCount) {
        add(type, firstSector * kSectorBytes, sectorCount * kSectorBytes);
    }
};

}  // namespace Reassembly
