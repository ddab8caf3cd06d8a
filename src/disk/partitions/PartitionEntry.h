#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "io/BlockLayout.h"
#include "io/FileSystemConfiguration.h"

namespace Reassembly {

class PartitionInformationManager;

/// The unit of partition maps and of the windows that file tables are read through, whatever the medium's own.
inline constexpr int32_t kSectorBytes = 512;
/// The sectors of a drive or a partition that its window holds when the decoders are asked what it is.
inline constexpr io::BlockRange kLeadingSectors(0, 10);

enum class FileSystemType : int32_t {
    InProcess = -1,  ///< Not decided yet.
    Unknown = 0,     ///< No decoder recognised the partition.
    Fat12 = 1,
    Fat16 = 2,
    Fat32 = 3,
    Ntfs = 4,
    Hfs = 5,
    HfsPlus = 6,
};

[[nodiscard]] constexpr std::string_view fileSystemName(FileSystemType type) {
    switch (type) {
        case FileSystemType::InProcess: return "In-Process";
        case FileSystemType::Fat12: return "Fat12";
        case FileSystemType::Fat16: return "Fat16";
        case FileSystemType::Fat32: return "Fat32";
        case FileSystemType::Ntfs: return "NTFS";
        case FileSystemType::Hfs: return "HFS";
        case FileSystemType::HfsPlus: return "HFS+";
        default: return "Unknown";
    }
}

/// A partition's geometry. The partition map gives only the size; the rest comes from the file system.
struct PartitionInfo {
    std::string name;  ///< The volume's label, in the bytes that the volume stores.
    int64_t clusterBytes = kSectorBytes;
    uint16_t sectorsPerCluster = 1;
    uint32_t sectorBytes = kSectorBytes;
    int64_t clusters = 0;
    uint32_t mediaByte = 0;
    int64_t totalSectors = 0;
    int64_t sizeBytes = 0;  ///< Of the partition, until a file system replaces it with that of its data region.
};

/// All that is known about one partition.
struct PartitionEntry {
    PartitionInfo info;
    FileSystemType fileSystemType = FileSystemType::InProcess;
    FileSystemConfiguration configuration;
    /// The free space, in the blocks that `configuration` addresses.
    io::BlockLayout unallocated;

    std::string storeFileName;  ///< UTF-8.
    int64_t segmentSize = 0;
    /// Borrowed from `CorvaneDisk`; null until the partition has a store.
    PartitionInformationManager* store = nullptr;

    bool wasFormatted = false;  ///< The file table lists nothing, live or deleted.
    int64_t allocatedFiles = 0;
    int64_t deletedFiles = 0;
    int64_t freeBytes = 0;

    /// Says how the partition's store is to be made.
    void setPimFileName(std::string name, int64_t bytesPerSegment) {
        storeFileName = std::move(name);
        segmentSize = bytesPerSegment;
    }
};

}  // namespace Reassembly
