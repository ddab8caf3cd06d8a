#pragma once

#include <optional>

#include "disk/filesystems/SectorCursor.h"
#include "utils/ByteView.h"

namespace Reassembly::ntfs {

/// What the boot sector says of an NTFS volume. Every byte of the volume has a position that fits an int64_t.
struct NTFSGeometry {
    uint32_t sectorBytes = 0;
    uint8_t sectorsPerCluster = 0;
    uint8_t mediaByte = 0;
    int64_t totalSectors = 0;
    int64_t mftPosition = 0;  ///< In bytes from the start of the volume.
    uint32_t recordSize = 0;  ///< The bytes of one file record, a multiple of 512.

    [[nodiscard]] int32_t clusterBytes() const { return static_cast<int32_t>(sectorBytes * sectorsPerCluster); }
    [[nodiscard]] int64_t clusters() const { return totalSectors / sectorsPerCluster; }
    /// The 512-byte sectors of some clusters.
    [[nodiscard]] io::FileLayout sectorsOf(const io::FileLayout& runs) const { return toSectors(runs, clusterBytes()); }
    /// The number of update-sequence entries that a record carries.
    [[nodiscard]] uint32_t fixupCount() const { return std::max(recordSize / sectorBytes, 1u); }
};

[[nodiscard]] bool hasNTFSSignature(ByteView bootSector);

/// Nothing when the numbers cannot be those of a volume.
[[nodiscard]] std::optional<NTFSGeometry> parseBootSector(ByteView bootSector);

}  // namespace Reassembly::ntfs
