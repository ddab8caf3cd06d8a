#include "ui_driver/bridge/RecoveredFiles.h"

#include "disk/CorvaneTools.h"
#include "utils/Diagnostics.h"

namespace Reassembly::bridge {
namespace {

constexpr int64_t kCopyPiece = 4 << 20;

/// Points the recovered-file manager at a partition.
bool enterPartition(BridgeState& state, int32_t partition, PartitionInformationManager& store) {
    PartitionObjects* objects = state.objectsOf(partition);
    if (!objects) return refuse("_ERROR_ loIS is NULL in  find ");
    if (!objects->byteStream.is_open()) {
        diagnose("_ERROR_ Current FLBS IS is not open");
        if (!objects->byteStream.open(state.devicePath())) return refuse("_ERROR_ Current FLBS IS could not be opened");
    }
    state.findCache = {.key = {.partition = partition}, .record = {}};
    state.poRFM->setByteStream(&objects->byteStream, objects->clusterSize());
    state.poRFM->setPIM(&store);
    return true;
}

/// Nothing for a file that has bytes but no blocks to read them from.
std::optional<int64_t> sizeToSave(const FileRecord& record, int32_t clusterSize, int64_t sizeLimit) {
    if (record.size == 0) return 0;  // Its layout may be a marker.
    const int64_t size = CorvaneTools::countLayoutBytes(record.layout, clusterSize);
    if (size == 0) return std::nullopt;
    return sizeLimit > 0 ? std::min(size, sizeLimit) : size;
}

SaveError copyToFile(io::FileLayoutToByteStream& files, const io::FileLayout& layout, int64_t size,
                     const std::u16string& path) {
    auto buffer = allocateBytes(std::min(size, kCopyPiece));
    if (!buffer) return SaveError::NoMemory;

    int64_t copied = 0;
    bool readFailed = false;
    const bool written = KVX::writeBufferToFile(path, [&]() -> std::optional<ByteView> {
        const auto piece = std::span(*buffer).first(std::min(size - copied, kCopyPiece));
        const auto delivered = files.readToEnd(piece, layout, copied);
        // A file that the end of the medium cuts off is saved as far as it goes, unless nothing of it is there.
        readFailed = !delivered || (*delivered == 0 && copied == 0 && !piece.empty());
        if (readFailed) return std::nullopt;
        copied += *delivered;
        if (*delivered < std::ssize(piece)) size = copied;
        return ByteView(piece.first(*delivered));
    });
    if (readFailed) return SaveError::ReadFailed;
    return written ? SaveError::None : SaveError::WriteFailed;
}

SaveError save(BridgeState& state, const FileKey& key, int64_t sizeLimit, const std::u16string& path) {
    const FileRecord* record = lookupFileRecord(state, key);
    if (!record) return SaveError::NotFound;
    PartitionObjects& objects = *state.objectsOf(key.partition);
    if (!objects.byteStream.is_open()) return SaveError::StreamClosed;
    const auto size = sizeToSave(*record, objects.clusterSize(), sizeLimit);
    return size ? copyToFile(objects.byteStream, record->layout, *size, path) : SaveError::ReadFailed;
}

}  // namespace

bool isRecoveredAvailable(BridgeState& state) {
    PartitionInformationManager* store = state.currentStore();
    const auto ids = store ? store->beginRecoveredIds() : std::vector<RecordId>();
    state.recoveredCursor.assign(ids.begin(), ids.end());
    state.pnRecoveredDone = 0;
    state.pnRecoveredTotal = static_cast<uint32_t>(ids.size());
    return !ids.empty();
}

std::optional<RecordId> getHeaderIDOfRecovered(BridgeState& state) {
    if (state.pnRecoveredDone >= state.pnRecoveredTotal || state.recoveredCursor.empty()) return std::nullopt;
    PartitionInformationManager* store = state.currentStore();
    if (!store) {
        diagnose("pim is NULL");
        return std::nullopt;
    }
    const RecordId id = state.recoveredCursor.front();
    if (!store->find(id)) return std::nullopt;
    state.recoveredCursor.pop_front();
    ++state.pnRecoveredDone;
    return id;
}

const FileRecord* lookupFileRecord(BridgeState& state, const FileKey& key) {
    const RecordState group = CorvaneTools::normalizeState(key.state);
    if (group == RecordState::NotSet) {
        diagnose("_ERROR_ unknown file group in find", key.id);
        return nullptr;
    }
    PartitionInformationManager* store = state.storeOf(key.partition);
    if (!store) {
        diagnose("_ERROR_ FIM NULL in find");
        return nullptr;
    }
    FindCache& cache = state.findCache;
    if (!state.poRFM || (cache.key.partition != key.partition && !enterPartition(state, key.partition, *store))) {
        return nullptr;
    }

    const bool inGroup = store->stateIndex().contains(group, key.id);
    if (cache.key == key && !inGroup) {
        diagnose("_WARNING_ File Information not quick found: ", key.id, " in partition: ", key.partition);
        return nullptr;
    }
    if (cache.key == key && cache.storeRevision == store->revision()) return &cache.record;

    auto record = store->find(key.id);
    if (!record || !inGroup) {
        if (record) diagnose("But found here.. hmm intersting ", group, " ", record->state);
        diagnose("_WARNING_ File Information not found: ", key.id, " in partition: ", key.partition,
                 " Recovery mode: ", key.state);
        return nullptr;
    }
    cache = {key, store->revision(), std::move(*record)};
    return &cache.record;
}

std::u16string getFileName(const FileRecord& record) {
    if (!record.secondName.empty()) return secondNameOf(record);
    std::u16string name;
    for (const char byte : record.name) name += static_cast<uint8_t>(byte);
    return name;
}

int64_t getRecoveredSize(BridgeState& state, const FileRecord& record) {
    const bool sizeIsKnown = record.state == RecordState::Active || record.state == RecordState::ValidatedDeleted;
    if (sizeIsKnown || !record.flags.has(RecordFlag::LayoutIntact)) return record.size;
    return static_cast<int64_t>(state.poRFM->getRecoveredSize(record));
}

int64_t getModificationDate(const FileRecord& record) {
    if (record.modificationTime.is_special()) return 0;
    return (record.modificationTime - boost::posix_time::ptime({1970, 1, 1})).total_seconds();
}

bool savePhoto(BridgeState& state, const FileKey& key, int64_t sizeLimit, const std::u16string& path) {
    const SaveError error = save(state, key, sizeLimit, path);
    state.pnSaveError = error;
    return error == SaveError::None;
}

}  // namespace Reassembly::bridge
