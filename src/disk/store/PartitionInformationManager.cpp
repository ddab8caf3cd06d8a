/*
 * Keeps the map of file records and its indexes in step, under one lock that insert, find, remove
 * and unmap take. An insert goes to the map first and touches the indexes only once the map has
 * accepted it, so a refusal leaves both as they were. Index entries are found again by the values
 * of the stored record, which is why the old copy is fetched before it is replaced or erased.
 */
#include "disk/store/PartitionInformationManager.h"

namespace Reassembly {

bool PartitionInformationManager::insert(RecordId id, FileRecord record, RecordState state) {
    const std::lock_guard guard(recordLock_);
    record.state = state;
    if (!store(id, record)) {
        ++refusals_;
        return false;
    }
    addToIndexes(id, record);
    if (state != RecordState::Deleted) pushNewId(id);
    return true;
}

std::optional<FileRecord> PartitionInformationManager::find(RecordId id) {
    const std::lock_guard guard(recordLock_);
    return fetch(id);
}

bool PartitionInformationManager::remove(RecordId id) {
    const std::lock_guard guard(recordLock_);
    const auto record = fetch(id);
    if (!record || !records_.erase(id)) return false;
    removeFromIndexes(id, *record);
    return true;
}

// Takes no lock. Entries sort by id within a block, and byAge turns that into the order of
// storing: ids 5 and then 3 stored at block 100 get stamps 1 and 2, are met as 3, 5 and returned
// as 5, 3.
std::vector<RecordId> PartitionInformationManager::idsStartingAt(BlockNumber block) const {
    std::map<uint64_t, RecordId> byAge;
    auto entry = firstBlockIndex_.lower_bound({block, INT64_MIN});
    for (; entry != firstBlockIndex_.end() && entry->first.first == block; ++entry) {
        byAge.emplace(entry->second, entry->first.second);
    }
    std::vector<RecordId> ids;
    for (const auto& [age, id] : byAge) ids.push_back(id);
    return ids;
}

void PartitionInformationManager::unmap() {
    const std::lock_guard guard(recordLock_);
    records_.unmap();
}

bool PartitionInformationManager::store(RecordId id, const FileRecord& record) {
    if (!records_.contains(id)) return records_.insert(id, record);
    const auto old = fetch(id);
    // Refuses also when the old record cannot be read, since its index entries could not be found
    // then.
    if (!old || !records_.replace(id, record)) return false;
    removeFromIndexes(id, *old);
    return true;
}

std::optional<FileRecord> PartitionInformationManager::fetch(RecordId id) {
    const auto found = records_.find(id);
    auto entry = found == records_.end() ? std::nullopt : *found;
    if (!entry) return std::nullopt;
    return std::move(entry->second);
}

void PartitionInformationManager::addToIndexes(RecordId id, const FileRecord& record) {
    stateIndex_.insert(record.state, id);
    if (record.state != RecordState::Deleted) typeIndex_.insert(record.fileType, id);
    parentIndex_.add(record.parentId, id);
    if (!record.layout.empty() && !record.flags.has(RecordFlag::NotIndexed)) {
        // A replaced record gets a fresh stamp and so moves behind the others of its block.
        firstBlockIndex_[{record.layout.front().first(), id}] = ++insertions_;
    }
}

void PartitionInformationManager::removeFromIndexes(RecordId id, const FileRecord& record) {
    stateIndex_.remove(record.state, id);
    typeIndex_.remove(record.fileType, id);
    parentIndex_.remove(record.parentId, id);
    if (!record.layout.empty()) firstBlockIndex_.erase({record.layout.front().first(), id});
    ++revision_;
}

}  // namespace Reassembly
