#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disk/partitions/PartitionEntry.h"
#include "io/FileLayout.h"
#include "utils/ByteView.h"

// The structures of classic HFS (Inside Macintosh: Files) and of HFS Plus (Apple's TN1150), in one form for both.

namespace Reassembly::hfs {

/// The number of a file or folder in the catalog (CNID).
using NodeId = uint32_t;

inline constexpr NodeId kRootParentId = 1;
inline constexpr NodeId kCatalogFileId = 4;
inline constexpr NodeId kAttributesFileId = 8;

/// The sector that holds the master directory block or the volume header.
inline constexpr BlockNumber kHeaderSector = 2;

/// Where the bytes of a file lie.
struct Fork {
    int64_t logicalSize = 0;
    int64_t totalBlocks = 0;  ///< More than the extents hold when the extents-overflow file has the rest.
    io::FileLayout extents;   ///< As the volume lists them, unchecked.

    [[nodiscard]] int64_t listedBlocks() const;
};

/// The extents of an extent record, up to the first empty one: three in HFS, eight in HFS Plus.
[[nodiscard]] io::FileLayout readExtentRecord(ByteView record, FileSystemType kind);
/// An HFSPlusForkData.
[[nodiscard]] Fork readForkData(ByteView forkData);

struct HFSVolume {
    FileSystemType kind = FileSystemType::HfsPlus;
    std::string name;  ///< HFS Plus keeps its name in the catalog alone.
    int32_t blockSize = 0;
    int64_t totalBlocks = 0;
    int64_t totalSectors = 0;
    BlockNumber firstBlockSector = 0;  ///< Where allocation block 0 begins.

    io::FileLayout bitmapSectors;
    Fork extentsFile;
    Fork catalogFile;
    Fork allocationFile;  ///< HFS has none: its bitmap lies before the allocation blocks.
    Fork attributesFile;  ///< HFS has none.

    [[nodiscard]] io::FileLayout sectorsOf(const Fork& fork) const;
};

/// Both give nothing when the sector has another signature or numbers that no volume has.
[[nodiscard]] std::optional<HFSVolume> parseMasterDirectoryBlock(ByteView sector);
[[nodiscard]] std::optional<HFSVolume> parseVolumeHeader(ByteView sector);

}  // namespace Reassembly::hfs
