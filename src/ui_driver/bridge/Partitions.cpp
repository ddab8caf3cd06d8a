#include "ui_driver/bridge/Partitions.h"

#include "ui_driver/bridge/Drives.h"
#include "utils/Diagnostics.h"

namespace Reassembly::bridge {
namespace {

bool buildPartitionObjects(BridgeState& state) {
    const auto& disk = state.poCorvaneDisk;
    const int32_t partition = state.pnCurrentPartition;
    const FileSystemConfiguration* configuration = disk ? disk->getFileSystemConfiguration(partition) : nullptr;
    if (!configuration || disk->getClusterSize() <= 0) return false;
    diagnose("Disk Proc: ", disk->getClusterSize(), ", ", disk->getFileSystemOffset());

    state.forgetLookups();
    state.partitionObjectsMap.erase(partition);
    io::InputStream* stream = disk->getInputStream();
    if (!stream) return refuse("_ERROR_ PIM current partition IS is null");

    // The byte offset is the one that the scan uses, so that a carved file is read from where it was found.
    const io::BlockGeometry geometry{.blockSize = disk->getClusterSize(),
                                     .byteOffset = configuration->byteOffset,
                                     .diskEnd = disk->getTotalPartitionSize(),
                                     .firstBlock = configuration->firstBlock};
    PartitionObjects objects{.partitionSize = disk->getPartitionSize(partition),
                             .fileSystemOffset = disk->getFileSystemOffset(),
                             .clusterCount = disk->getTotalClusterCount(),
                             .byteStream = {geometry, *stream}};
    if (const std::u16string path = state.devicePath(); !objects.byteStream.open(path)) {
        return refuse("_ERROR_ FLBS not opened ", state.psDrivePath, " ", path);
    }
    state.partitionObjectsMap.emplace(partition, std::move(objects));
    return true;
}

bool isPartition(const BridgeState& state, int32_t partition) {
    return partition >= 0 && partition < state.poCorvaneDisk->getPartitionCount();
}

}  // namespace

bool analyzeDrive(BridgeState& state, const std::u16string& path, int64_t diskSize) {
    if (!state.poCorvaneDisk) return false;
    state.forgetDrive();
    state.psDrivePath = path;
    return state.poCorvaneDisk->determineDiskInformation(state.devicePath(), diskSize);
}

// The disk object reopens its one stream object, so every byte stream and the engine's window follow by themselves.
bool reOpenDrive(BridgeState& state, const std::u16string& path) {
    if (!state.poCorvaneDisk) return false;
    state.psDrivePath = path;
    return state.poCorvaneDisk->reOpenDrive(state.devicePath());
}

bool analyzePartition(BridgeState& state, int32_t partition) {
    if (!state.poCorvaneDisk) return false;
    state.releaseEngine();
    state.forgetLookups();
    if (isPartition(state, partition)) state.pnCurrentPartition = partition;
    return state.poCorvaneDisk->analyzePartition(partition);
}

bool setPIM(BridgeState& state, const std::u16string& storeFile, int32_t segmentSize, int32_t partition) {
    diagnose("PIM FILE NAME ", storeFile);
    if (!state.poCorvaneDisk) {
        diagnose("NULL");
        return refuse("poCorvaneDisk is NULL : 1974");
    }
    state.forgetLookups();
    if (isPartition(state, partition)) state.pnCurrentPartition = partition;
    const int64_t size = segmentSize == 0 ? SegmentStateManager::kDefaultSegmentSize : segmentSize;
    return state.poCorvaneDisk->setPIM(toUtf8(storeFile), size, partition);
}

bool createPartitionObjects(BridgeState& state) {
    if (buildPartitionObjects(state)) return true;
    return refuse("_ERROR_ prepare disk failure");
}

void overrideDisk(BridgeState& state, int32_t clusterSize, int64_t offset, const std::u16string& path) {
    if (!state.poCorvaneDisk) return;
    int64_t size = state.poCorvaneDisk->getDecodedDriveSize();
    if (size == 0) size = static_cast<int64_t>(state.drives.getDriveSizeLowLevel(path));
    diagnose("DRIVE SIZE OVER_RIDE: ", size);
    state.poCorvaneDisk->overrideDisk(size, clusterSize, offset);
}

void overrideDiskImage(BridgeState& state, int32_t clusterSize, int64_t offset, const std::u16string& path) {
    if (!state.poCorvaneDisk) return;
    int64_t size = state.poCorvaneDisk->isForensic() ? 0 : getFileSizeOfDiskImage(path);
    if (size == 0) size = state.poCorvaneDisk->getDecodedDriveSize();
    state.poCorvaneDisk->overrideDisk(size, clusterSize, offset);
}

bool overridePartition(BridgeState& state, int32_t clusterSize, int64_t offset) {
    return state.poCorvaneDisk && state.poCorvaneDisk->overridePartition(clusterSize, offset) &&
           buildPartitionObjects(state);
}

}  // namespace Reassembly::bridge
