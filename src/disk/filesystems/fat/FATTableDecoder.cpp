#include "disk/filesystems/fat/FATTableDecoder.h"

#include "disk/filesystems/SectorCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

void copyTimes(FileRecord& record, const FATDirectoryEntry& slot) {
    record.creationTime = slot.creationTime();
    record.modificationTime = slot.modificationTime();
    record.accessTime = slot.accessTime();
}

}  // namespace

bool FATTableDecoder::is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) {
    const auto geometry = FATGeometry::read(window.find(0));
    if (!geometry) return false;
    geometry_ = *geometry;
    setFileSystemType(geometry_.type);
    if (!readFat(window)) return false;

    entry().info = geometry_.partitionInfo();
    entry().freeBytes = fat_->countFreeClusters() * geometry_.clusterBytes();
    configuration.byteOffset += geometry_.dataOffset;
    configuration.firstBlock = FATGeometry::kFirstCluster;
    fat_.reset();  // The user may only be looking at the partitions.
    return true;
}

bool FATTableDecoder::populateUnallocatedSpace(io::MediaStream& window) {
    if (!readFat(window)) return false;
    entry().unallocated = fat_->freeClusters();
    return true;
}

TableDecodeResult FATTableDecoder::decode(io::MediaStream& window) {
    if (!adoptStore()) {
        diagnose("PIM is NULL 2");
        return TableDecodeResult::Failed;
    }
    if (!fat_ && !populateUnallocatedSpace(window)) return TableDecodeResult::Failed;

    startAllocatedSpace(FATGeometry::kFirstCluster, geometry_.entryCount());
    if (!addRoot()) return TableDecodeResult::Failed;
    walkFolders(window);
    reportFileCounts();
    return settleAllocatedSpace();
}

bool FATTableDecoder::readFat(io::MediaStream& window) {
    fat_.reset();
    if (geometry_.isConsistent()) fat_ = FileAllocationTable::read(window, geometry_);
    return fat_.has_value();
}

// ---- The walk

bool FATTableDecoder::addRoot() {
    FileRecord root = makeRootRecord();
    if (geometry_.type == FileSystemType::Fat32) {
        if (!geometry_.isDataCluster(geometry_.rootCluster)) return false;
        root.layout = claimFolderChain(geometry_.rootCluster);
    } else {
        root.layout.add(geometry_.rootAreaSectors());
    }
    if (!addFile(root, RecordState::Active)) return false;
    rootId_ = root.id;
    liveFolders_.push_back({root.id, root.layout});
    return true;
}

/// Breadth first, and all that is live before anything deleted: a deleted folder's cluster may have gone to a live
/// folder, whose entries must stay its own, or to a live file, whose bytes are no entries.
void FATTableDecoder::walkFolders(io::MediaStream& window) {
    while (!liveFolders_.empty() || !deletedFolders_.empty()) {
        auto& queue = liveFolders_.empty() ? deletedFolders_ : liveFolders_;
        const PendingFolder folder = std::move(queue.front());
        queue.pop_front();
        if (!folder.isDeleted || !isClaimed(folder.firstCluster)) walkFolder(window, folder);
    }
}

void FATTableDecoder::walkFolder(io::MediaStream& window, const PendingFolder& folder) {
    longName_ = {};
    for (const io::BlockRange& sectors : folder.sectors) {
        if (walkedSectors_.insert(sectors)) walkDirectory(window, sectors, folder);
    }
}

void FATTableDecoder::walkDirectory(io::MediaStream& window, const io::BlockRange& sectors,
                                    const PendingFolder& folder) {
    SectorCursor cursor(window, sectors);
    ByteView sector = cursor.next();
    if (sector.empty()) diagnose(folder.isDeleted ? ":( :(" : " :( ");

    for (; !sector.empty(); sector = cursor.next()) {
        for (size_t at = 0; at < sector.size(); at += FATDirectoryEntry::kBytes) {
            if (!addEntry({sector.slice(at, FATDirectoryEntry::kBytes), geometry_.entryCount()}, folder.id)) return;
        }
    }
}

/// False when the slot shows that these sectors hold something other than a folder.
bool FATTableDecoder::addEntry(const FATDirectoryEntry& slot, RecordId parentId) {
    using Kind = FATDirectoryEntry::Kind;
    switch (slot.kind()) {
        case Kind::Nothing: break;
        case Kind::LongNameFragment: longName_.prepend(slot.fragmentText()); break;
        case Kind::VolumeLabel:
            // Only the root can hold the label. Anywhere else it is data that overwrote a deleted folder.
            if (parentId == rootId_) entry().info.name = slot.storedName();
            break;
        case Kind::Folder: slot.isDeleted() ? addDeletedFolder(slot, parentId) : addLiveFolder(slot, parentId); break;
        case Kind::File:
            if (!slot.isDeleted() && slot.firstCluster() >= geometry_.entryCount()) return false;
            addFileEntry(slot, parentId);
            break;
    }
    return true;
}

// ---- Records

void FATTableDecoder::nameAndPlace(FileRecord& record, const FATDirectoryEntry& slot, RecordId parentId) {
    record.parentId = parentId;
    record.name = slot.buildShortName();
    setSecondName(record, longName_.take());
}

void FATTableDecoder::addLiveFolder(const FATDirectoryEntry& slot, RecordId parentId) {
    FileRecord folder = makeFolderRecord(RecordFlag::Live);
    nameAndPlace(folder, slot, parentId);
    folder.layout = claimFolderChain(slot.firstCluster());
    if (folder.layout.empty() || !addFile(folder, RecordState::Active)) return;
    liveFolders_.push_back({folder.id, folder.layout});
}

void FATTableDecoder::addDeletedFolder(const FATDirectoryEntry& slot, RecordId parentId) {
    FileRecord folder = makeFolderRecord(RecordFlag::Deleted);
    nameAndPlace(folder, slot, parentId);
    copyTimes(folder, slot);
    const BlockNumber cluster = slot.firstCluster();
    if (geometry_.isDataCluster(cluster)) folder.layout = {geometry_.sectorsOf({cluster, cluster})};
    if (!addFile(folder, RecordState::Deleted)) return;
    deletedFolders_.push_back({.id = folder.id, .sectors = folder.layout, .firstCluster = cluster, .isDeleted = true});
}

void FATTableDecoder::addFileEntry(const FATDirectoryEntry& slot, RecordId parentId) {
    const BlockNumber cluster = slot.firstCluster();
    const bool hasLostItsChain = !slot.isDeleted() && fat_->getFatEntry(cluster) == FileAllocationTable::kFree;
    const bool isLive = !slot.isDeleted() && !hasLostItsChain;

    FileRecord file;
    nameAndPlace(file, slot, parentId);
    copyTimes(file, slot);
    file.size = hasLostItsChain ? 0 : slot.size();
    file.layout = slot.isDeleted() ? io::FileLayout{{cluster, cluster}} : fat_->followChain(cluster);
    file.flags = slot.isDeleted() ? RecordFlag::Deleted : RecordFlag::Live;
    file.flags.set(RecordFlag::LayoutIntact, isLive || isInUnallocatedSpace(entry().unallocated, file.layout));
    addFile(file, isLive ? RecordState::Active : RecordState::Deleted);
}

/// The folder's sectors, up to where its chain leaves the data area. Takes its clusters out of the allocated space.
io::FileLayout FATTableDecoder::claimFolderChain(BlockNumber firstCluster) {
    io::FileLayout sectors;
    for (const io::BlockRange& clusters : fat_->followChain(firstCluster)) {
        if (!geometry_.isDataCluster(clusters.first())) break;
        sectors.append(geometry_.sectorsOf(clusters));
        allocatedSpace().remove(clusters);
    }
    return sectors;
}

/// True when a live file or folder has been found to own the cluster.
bool FATTableDecoder::isClaimed(BlockNumber cluster) {
    return fat_->getFatEntry(cluster) != FileAllocationTable::kFree && !allocatedSpace().contains(cluster);
}

void FATTableDecoder::reportFileCounts() {
    storeFileCounts();
    entry().wasFormatted = entry().allocatedFiles == 0 && entry().deletedFiles == 0;
    diagnose("Allocated Files : ", entry().allocatedFiles);
    diagnose("Unallocated Files : ", entry().deletedFiles);
}

}  // namespace Reassembly
