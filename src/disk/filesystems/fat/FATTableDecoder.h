#pragma once

#include <deque>
#include <optional>

#include "disk/filesystems/FileTableDecoder.h"
#include "disk/filesystems/fat/FATDirectoryEntry.h"
#include "disk/filesystems/fat/FileAllocationTable.h"

namespace Reassembly {

/// FAT12, FAT16 and FAT32.
///
/// The layouts of files and of the free space count clusters, from 2. Those of folders count the window's sectors,
/// because the root of FAT12 and FAT16 lies outside the clusters. Deleting a file erases its chain, so a deleted
/// file's layout is its first cluster alone.
class FATTableDecoder final : public FileTableDecoder {
public:
    using FileTableDecoder::FileTableDecoder;

    bool is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) override;
    TableDecodeResult decode(io::MediaStream& window) override;
    bool populateUnallocatedSpace(io::MediaStream& window) override;

private:
    /// A stored folder whose entries are still to be read. Fetching its record again would have the store map an
    /// old segment, and then the newest, for every folder.
    struct PendingFolder {
        RecordId id = 0;
        io::FileLayout sectors;
        BlockNumber firstCluster = 0;
        bool isDeleted = false;
    };

    bool readFat(io::MediaStream& window);

    bool addRoot();
    void walkFolders(io::MediaStream& window);
    void walkFolder(io::MediaStream& window, const PendingFolder& folder);
    void walkDirectory(io::MediaStream& window, const io::BlockRange& sectors, const PendingFolder& folder);
    bool addEntry(const FATDirectoryEntry& slot, RecordId parentId);

    void nameAndPlace(FileRecord& record, const FATDirectoryEntry& slot, RecordId parentId);
    void addLiveFolder(const FATDirectoryEntry& slot, RecordId parentId);
    void addDeletedFolder(const FATDirectoryEntry& slot, RecordId parentId);
    void addFileEntry(const FATDirectoryEntry& slot, RecordId parentId);
    [[nodiscard]] io::FileLayout claimFolderChain(BlockNumber firstCluster);
    [[nodiscard]] bool isClaimed(BlockNumber cluster);

    void reportFileCounts();

    FATGeometry geometry_;
    std::optional<FileAllocationTable> fat_;

    RecordId rootId_ = 0;
    std::deque<PendingFolder> liveFolders_;
    std::deque<PendingFolder> deletedFolders_;
    io::BlockLayout walkedSectors_;  ///< Each is walked once, which also ends a loop of folders.
    LongNameAccumulator longName_;
};

}  // namespace Reassembly
