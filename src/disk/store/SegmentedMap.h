#pragma once

#include <optional>
#include <utility>

#include "disk/store/IdRangeIndex.h"
#include "disk/store/PersistentSegment.h"
#include "disk/store/SegmentStateManager.h"
#include "disk/store/file_meta_data.h"

namespace Reassembly {

/// Records by id, spread over a chain of segment files of which one is mapped at a time. Borrows the state manager
/// and the segment, takes no lock, and leaves the files on disk.
class SegmentedMap {
public:
    /// Stands at a record by its segment and id, so other calls on the map may come between its steps.
    class iterator {
    public:
        iterator() = default;

        /// A copy of the record, or nothing when its segment cannot be mapped any more.
        [[nodiscard]] std::optional<std::pair<RecordId, FileRecord>> operator*() const;
        iterator& operator++();
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        friend SegmentedMap;
        iterator(SegmentedMap* owner, int32_t segment, RecordId id) : owner_(owner), segment_(segment), id_(id) {}

        SegmentedMap* owner_ = nullptr;
        int32_t segment_ = 0;
        RecordId id_ = 0;
    };

    /// The segment must be mapped already. When it holds records, the whole chain is indexed.
    SegmentedMap(SegmentStateManager& state, PersistentSegment& segment);
    SegmentedMap(const SegmentedMap&) = delete;
    SegmentedMap& operator=(const SegmentedMap&) = delete;

    /// Stores a record in the mapped segment, else in the newest, else in a new one. Refuses an id that is taken.
    bool insert(RecordId id, const FileRecord& record);
    /// Replaces a stored record. When that fails, the old one is still there.
    bool replace(RecordId id, const FileRecord& record);
    bool erase(RecordId id);
    [[nodiscard]] iterator find(RecordId id);
    [[nodiscard]] bool contains(RecordId id) const { return segmentOf(id).has_value(); }

    /// Iteration goes segment by segment, and by ascending id within one.
    [[nodiscard]] iterator begin();
    [[nodiscard]] iterator end() const { return {}; }

    /// Rebuilds from the files the index of which segment holds which id.
    bool buildIndex();

    /// Each of these maps another segment. When it fails, the mapped one stays mapped and selected.
    bool openSegment(int32_t index);
    bool openFirst() { return openSegment(0); }
    bool openNext() { return openSegment(state_.index() + 1); }
    bool openPrevious() { return openSegment(std::max(state_.index() - 1, 0)); }
    bool openLatest();

    /// Gives back the address space of the mapped segment. Whatever needs a record next maps its segment again.
    void unmap();

private:
    [[nodiscard]] std::optional<int32_t> segmentOf(RecordId id) const;
    [[nodiscard]] iterator firstRecordFrom(int32_t segment);
    void addToIndex(RecordId id);
    bool storeInMapped(RecordId id, const FileRecord& record);
    bool storeElsewhere(RecordId id, const FileRecord& record);
    bool storeInNewSegment(RecordId id, const FileRecord& record);

    SegmentStateManager& state_;
    PersistentSegment& segment_;
    RecordMap* map_ = nullptr;  ///< In the mapped segment.
    IdRangeIndex segmentIndex_;
    int32_t newestSegment_ = 0;
    RecordId highestId_ = INT64_MIN;
};

}  // namespace Reassembly
