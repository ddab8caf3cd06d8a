#include "ui_driver/bridge/Scanning.h"

#include "ui_driver/DeletedValidator.h"
#include "utils/Diagnostics.h"
#include "utils/MakeOrReport.h"

namespace Reassembly::bridge {
namespace {

constexpr int32_t kFailed = -1;

bool createEngine(BridgeState& state, std::string_view notMade, std::string_view notInitialized) {
    auto engine = makeOrReport<KVX>(notMade);
    if (!engine) return false;
    if (!engine->initXOV()) return refuse(notInitialized);
    if (state.fragweaveParams) engine->setFragweaveParams(*state.fragweaveParams);
    state.poKVX.reset(std::move(engine));
    return true;
}

/// Runs an operation that fills the store. It has failed, too, if the store's disk had no room for one of its records.
template <class Operation>
bool recordsAll(const PartitionInformationManager& store, Operation operation) {
    const uint64_t refusedBefore = store.refusals();
    return operation() && store.refusals() == refusedBefore;
}

void describeRegion(const BridgeState& state, const PartitionObjects& objects, std::string_view title) {
    diagnose(title, state.pnCurrentPartition, ", Offset: ", objects.fileSystemOffset,
             " data region size: ", objects.partitionSize, " block size ", objects.clusterSize(), " block count ",
             objects.clusterCount);
}

io::BlockRange wholeDataRegion(const PartitionObjects& objects) {
    if (objects.clusterCount > ceilDiv(objects.partitionSize, objects.clusterSize())) {
        diagnose("_ERROR_ Take a look at this, block count calculated is not equal to cluster count in corvane disk");
    }
    const BlockNumber first = objects.byteStream.geometry().firstBlock;
    return {first, checkedAdd(first - 1, objects.clusterCount).value_or(INT64_MAX)};
}

}  // namespace

bool initializeCollation(BridgeState& state) {
    state.releaseDisk();
    if (!createEngine(state, "_ERROR_ Corvane is NULL", "_ERROR_ Unable to assign memory for KVX")) return false;
    state.poCorvaneDisk.reset(makeOrReport<CorvaneDisk>("_ERROR_ CorvaneDISK is NULL", state.openDevice));
    return static_cast<bool>(state.poCorvaneDisk);
}

bool decodeFileTable(BridgeState& state) {
    state.pnProcessMode = ProcessMode::Idle;
    const PartitionInformationManager* store = state.currentStore();
    if (!store) return refuse("_ERROR_ Cannot decode file table if Fim is NULL");
    if (!state.poCorvaneDisk->populateUnallocatedSpace()) {
        diagnose("_ERROR_ Cannot decode file table if UnallocatedSpace is not initialized. ",
                 "Java_corvanerescue_ClsKVXDriver_decodeFileTable:945");
        return false;
    }
    state.pnProcessMode = ProcessMode::DecodingFileTable;
    const bool decoded = recordsAll(*store, [&] { return state.poCorvaneDisk->decodeFileTable(); });
    state.pnProcessMode = ProcessMode::FileTableDecoded;
    return decoded;
}

bool determineBlocksForMapping(BridgeState& state, bool freeSpaceOnly) {
    PartitionObjects* objects = state.currentObjects();
    if (!objects) return false;

    const io::BlockLayout* freeSpace = state.poCorvaneDisk->getBlockLayout();
    if (freeSpaceOnly && state.poCorvaneDisk->hasFileSystem() && freeSpace) {
        describeRegion(state, *objects, "_INFO_ TFS Partition");
        objects->blocksToMap = *freeSpace;
    } else {
        describeRegion(state, *objects, "_INFO_ Partition ");
        objects->blocksToMap = io::BlockLayout(wholeDataRegion(*objects));
    }
    return !objects->blocksToMap.empty();
}

bool validatePhotoExtn(BridgeState& state) {
    if (!state.poCorvaneDisk) return false;
    state.forgetLookups();
    state.pnProcessMode = ProcessMode::Idle;
    PartitionInformationManager* store = state.currentStore();
    PartitionObjects* objects = state.currentObjects();
    if (!store || !objects) return false;

    state.poFileValidator.reset(std::make_unique<FileValidator>(*store, objects->byteStream, objects->clusterSize()));
    state.pnProcessMode = ProcessMode::ValidatingExtensions;
    const bool validated = state.poFileValidator->validate_extension();
    state.pnProcessMode = ProcessMode::ExtensionsValidated;
    state.poFileValidator.reset();
    return validated;
}

bool logCarve(BridgeState& state) {
    state.pnProcessMode = ProcessMode::Idle;
    PartitionObjects* objects = state.currentObjects();
    if (!objects) return false;
    if (objects->clusterCount == 0) return true;
    PartitionInformationManager* store = state.currentStore();
    if (!store) return false;

    // A seam that the reassembly would never keep proves a deleted JPEG broken.
    const double ignoreThreshold = state.fragweaveParams ? state.fragweaveParams->threshold_ignore_match
                                                         : JpegReassemblySettings().threshold_ignore_match;
    state.pnProcessMode = ProcessMode::LogCarving;
    DeletedValidator(*store, objects->byteStream, objects->blocksToMap, objects->clusterSize(), objects->clusterCount,
                     objects->byteStream.geometry().firstBlock, ignoreThreshold)
        .LogCarving();
    state.pnProcessMode = ProcessMode::LogCarved;
    return true;
}

void setFragweaveParams(BridgeState& state, const FragweaveParams& params) {
    state.fragweaveParams = params;
    if (state.poKVX) state.poKVX->setFragweaveParams(params);
}

bool mappingCollationMemory(BridgeState& state, int32_t partition) {
    state.pnProcessMode = ProcessMode::Idle;
    PartitionInformationManager* store = state.storeOf(partition);
    if (!store || !state.isCurrent(partition, "mappingCollationMemory")) return false;
    const PartitionObjects* objects = state.currentObjects();
    if (!objects || objects->blocksToMap.empty()) {
        diagnose();
        return refuse("_ERROR_ No Blocks To Map");
    }
    io::InputStream* stream = state.poCorvaneDisk->getInputStream();
    if (!stream) return false;
    if (!state.poKVX && !createEngine(state, "_ERROR_ KVX is null2", "_ERROR_ Unable to assign memory for KVX2")) {
        return false;
    }

    state.pnProcessMode = ProcessMode::Engine;
    state.poPIM = store;
    FileSystemConfiguration& configuration = *state.poCorvaneDisk->getFileSystemConfiguration(partition);
    return state.poKVX->loadDisk(state.devicePath(), objects->blocksToMap, configuration, *store, *stream) ==
           LoadResult::Loaded;
}

bool startCollation(BridgeState& state) {
    PartitionObjects* objects = state.currentObjects();
    if (!objects || !state.poPIM) return false;
    objects->collatedLayout.clear();
    return recordsAll(*state.poPIM, [&] { return state.poKVX->collate(objects->collatedLayout); });
}

bool isThereMoreToMap(const BridgeState& state) {
    return state.poKVX && state.poKVX->isThereMoreToMap();
}

bool mapNextBlocksInDisk(BridgeState& state, bool fragweaveOn) {
    const PartitionObjects* objects = state.currentObjects();
    return objects && state.poKVX &&
           state.poKVX->mapNextBlocksInDisk(objects->collatedLayout, objects->clusterSize(), fragweaveOn);
}

int32_t recoverAllImages(BridgeState& state) {
    return state.poPIM ? state.poKVX->recoverAllImages(*state.poPIM) : kFailed;
}

int32_t dontRecoverFragmented(BridgeState& state) {
    return state.poPIM ? state.poKVX->showFragmentedPhotos(*state.poPIM, true) : kFailed;
}

bool startSizeCarver(BridgeState& state, std::span<const FileType> types) {
    PartitionInformationManager* store = state.currentStore();
    if (!store) return refuse("_ERROR_ Cannot start Size Carver if PIM is NULL");
    PartitionObjects* objects = state.currentObjects();
    if (!objects) return false;

    state.pnProcessMode = ProcessMode::SizeCarving;
    const bool sized = state.poCorvaneDisk->sizeCarver(types, objects->blocksToMap, store, &objects->byteStream,
                                                       objects->clusterSize());
    state.pnProcessMode = ProcessMode::Idle;
    return sized;
}

}  // namespace Reassembly::bridge
