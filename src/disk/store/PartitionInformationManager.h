#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "disk/store/IdIndex.h"
#include "disk/store/NewIdList.h"
#include "disk/store/SegmentedMap.h"

namespace Reassembly {

/// The store of one partition's file records, with its indexes. Borrows the state manager and the segment, whose
/// base file must have been created.
///
/// Any thread may insert and find. The indexes are for the thread that inserts.
class PartitionInformationManager {
public:
    PartitionInformationManager(SegmentStateManager& state, PersistentSegment& segment) : records_(state, segment) {}

    /// An id that this store has not handed out before; the first is 1.
    [[nodiscard]] RecordId nextId() { return ++lastId_; }

    /// Stores the record in the given state, in place of any with the same id. A refusal changes nothing.
    [[nodiscard]] bool insert(RecordId id, FileRecord record, RecordState state);

    /// A copy of the record, or nothing when there is none with that id.
    [[nodiscard]] std::optional<FileRecord> find(RecordId id);

    /// Takes the record out of the store and its indexes. The list of new ids keeps the id.
    bool remove(RecordId id);

    /// The ids stored since the last call, in any state but deleted. An id stored twice appears twice.
    [[nodiscard]] std::vector<RecordId> beginRecoveredIds() { return newIds_.takeBatch(); }
    void pushNewId(RecordId id) { newIds_.push(id); }

    /// Changes whenever a record is replaced or removed, so that a cache can tell that its copy may be stale.
    [[nodiscard]] uint64_t revision() const { return revision_; }
    /// How many inserts have been refused. The operations that fill the store go on after one, so ask here.
    [[nodiscard]] uint64_t refusals() const { return refusals_; }

    [[nodiscard]] const IdIndex<RecordState>& stateIndex() const { return stateIndex_; }
    /// Deleted records are not in it.
    [[nodiscard]] const IdIndex<FileType>& typeIndex() const { return typeIndex_; }
    [[nodiscard]] const IdRangeIndex& parentIndex() const { return parentIndex_; }
    /// The first-block index: the records whose layout begins with `block`, in the order in which they were stored.
    [[nodiscard]] std::vector<RecordId> idsStartingAt(BlockNumber block) const;

    /// Gives back the address space of the mapped segment. The next call that needs a record maps it again.
    void unmap();

private:
    bool store(RecordId id, const FileRecord& record);
    std::optional<FileRecord> fetch(RecordId id);
    void addToIndexes(RecordId id, const FileRecord& record);
    void removeFromIndexes(RecordId id, const FileRecord& record);

    std::mutex recordLock_;
    SegmentedMap records_;
    std::atomic<RecordId> lastId_ = 0;
    std::atomic<uint64_t> revision_ = 0;
    std::atomic<uint64_t> refusals_ = 0;
    NewIdList newIds_;

    IdIndex<RecordState> stateIndex_;
    IdIndex<FileType> typeIndex_;
    IdRangeIndex parentIndex_;
    /// From (first block, id) to when it was stored. With the id in the key, an entry is quick to remove even among
    /// the thousands of empty files that share one marker block.
    std::map<std::pair<BlockNumber, RecordId>, uint64_t> firstBlockIndex_;
    uint64_t insertions_ = 0;
};

}  // namespace Reassembly
