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
    return freeUnclaimedSpace();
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
    liveFolders_.push_back({.id = root.id});
    return true;
}

/// Breadth first, and all that is live before anything deleted: a deleted folder's cluster may have gone to a live
/// folder, whose entries must stay its own, or to a live file, whose bytes are no entries.
void FATTableDecoder::walkFolders(io::MediaStream& window) {
    while (!liveFolders_.empty() || !deletedFolders_.empty()) {
        const bool isLive = !liveFolders_.empty();
        auto& queue = isLive ? liveFolders_ : deletedFolders_;
        const PendingFolder folder = queue.front();
        queue.pop_front();
        if (isLive || !isClaimed(folder.firstCluster)) walkFolder(window, folder.id);
    }
}

void FATTableDecoder::walkFolder(io::MediaStream& window, RecordId id) {
    const auto folder = findFileRecord(id);
    if (!folder) return;
    longName_ = {};
    for (const io::BlockRange& sectors : folder->layout) {
        if (walkedSectors_.insert(sectors)) walkDirectory(window, sectors, *folder);
    }
}

void FATTableDecoder::walkDirectory(io::MediaStream& window, const io::BlockRange& sectors, const FileRecord& folder) {
    SectorCursor cursor(window, sectors);
    ByteView sector = cursor.next();
    if (sector.empty()) diagnose(folder.state == RecordState::Deleted ? ":( :(" : " :( ");

    for (; !sector.empty(); sector = cursor.next()) {
        for (size_t at = 0; at < sector.size(); at += FATDirectoryEntry::kBytes) {
            if (!addEntry({sector.slice(at, FATDirectoryEntry::kBytes), geometry_.entryCount()}, folder)) return;
        }
    }
}

/// False when the slot shows that these sectors hold something other than a folder.
bool FATTableDecoder::addEntry(const FATDirectoryEntry& slot, const FileRecord& folder) {
    using Kind = FATDirectoryEntry::Kind;
    switch (slot.kind()) {
        case Kind::Nothing: break;
        case Kind::LongNameFragment: longName_.prepend(slot.fragmentText()); break;
        case Kind::VolumeLabel:
            // Only the root can hold the label. Anywhere else it is data that overwrote a deleted folder.
            if (folder.flags.has(RecordFlag::NoOwnEntry)) entry().info.name = slot.storedName();
            break;
        case Kind::Folder: slot.isDeleted() ? addDeletedFolder(slot, folder) : addLiveFolder(slot, folder); break;
        case Kind::File:
            if (!slot.isDeleted() && slot.firstCluster() >= geometry_.entryCount()) return false;
            addFileEntry(slot, folder);
            break;
    }
    return true;
}

// ---- Records

void FATTableDecoder::describe(FileRecord& record, const FATDirectoryEntry& slot, const FileRecord& folder) {
    record.parentId = folder.id;
    record.name = slot.buildShortName();
    setSecondName(record, longName_.take());
}

void FATTableDecoder::addLiveFolder(const FATDirectoryEntry& slot, const FileRecord& parent) {
    FileRecord folder = makeFolderRecord(RecordFlag::Live);
    describe(folder, slot, parent);
    folder.layout = claimFolderChain(slot.firstCluster());
    if (!folder.layout.empty() && addFile(folder, RecordState::Active)) liveFolders_.push_back({.id = folder.id});
}

void FATTableDecoder::addDeletedFolder(const FATDirectoryEntry& slot, const FileRecord& parent) {
    FileRecord folder = makeFolderRecord(RecordFlag::Deleted);
    describe(folder, slot, parent);
    copyTimes(folder, slot);
    const BlockNumber cluster = slot.firstCluster();
    if (geometry_.isDataCluster(cluster)) folder.layout = {geometry_.sectorsOf({cluster, cluster})};
    if (addFile(folder, RecordState::Deleted)) deletedFolders_.push_back({folder.id, cluster});
}

void FATTableDecoder::addFileEntry(const FATDirectoryEntry& slot, const FileRecord& parent) {
    const BlockNumber cluster = slot.firstCluster();
    const bool hasLostItsChain = !slot.isDeleted() && fat_->getFatEntry(cluster) == FileAllocationTable::kFree;
    const bool isLive = !slot.isDeleted() && !hasLostItsChain;

    FileRecord file;
    describe(file, slot, parent);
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
