/*
 * Stores records in a chain of segment files and remembers in memory which segment holds which id.
 * A lookup asks that index for the segment, maps it through openSegment and then searches its map,
 * so the selected index, the mapping and map_ must change together. Storing tries the mapped
 * segment, then the newest, then a new file, and the one that takes the record is left selected
 * for addToIndex to note. A map pointer lasts no longer than its mapping, so read map_ again after
 * a call that may switch segments.
 */
#include "disk/store/SegmentedMap.h"

#include "disk/store/SegmentRecord.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr const char* kMapName = "my map_container";

/// False when the segment is full, and then the map is as it was.
bool store(PersistentSegment& segment, RecordMap* map, RecordId id, const FileRecord& record) {
    if (!map) return false;
    try {
        map->insert_or_assign(id, toSegmentRecord(record, segment.allocator()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

SegmentedMap::SegmentedMap(SegmentStateManager& state, PersistentSegment& segment)
    : state_(state), segment_(segment), map_(segment.findMap(kMapName)) {
    if (map_) {
        buildIndex();
    } else {
        map_ = segment_.findOrConstructMap(kMapName);
    }
}

bool SegmentedMap::insert(RecordId id, const FileRecord& record) {
    if (contains(id) || !(storeInMapped(id, record) || storeElsewhere(id, record))) return false;
    addToIndex(id);
    return true;
}

bool SegmentedMap::replace(RecordId id, const FileRecord& record) {
    const auto home = segmentOf(id);
    if (!home || !openSegment(*home)) return false;
    if (storeInMapped(id, record)) return true;

    // The old record goes only once the new one is safe, and its segment is kept at hand so that this cannot fail.
    const PersistentSegment oldSegment = segment_;
    // Refers into the old mapping, because storeElsewhere makes map_ point into another segment.
    RecordMap& oldMap = *map_;
    if (!storeElsewhere(id, record)) return false;
    oldMap.erase(id);
    segmentIndex_.remove(*home, id);
    addToIndex(id);
    return true;
}

bool SegmentedMap::erase(RecordId id) {
    if (find(id) == end()) return false;
    // The find above has mapped the record's segment, so map_ and the selected index are the right
    // ones here.
    map_->erase(id);
    segmentIndex_.remove(state_.index(), id);
    return true;
}

SegmentedMap::iterator SegmentedMap::find(RecordId id) {
    const auto segment = segmentOf(id);
    return segment && openSegment(*segment) ? iterator(this, *segment, id) : end();
}

SegmentedMap::iterator SegmentedMap::begin() {
    if (openFirst()) return firstRecordFrom(0);
    diagnose("Couldn't load first segment!");
    return firstRecordFrom(state_.index());
}

bool SegmentedMap::buildIndex() {
    segmentIndex_.clear();
    if (openLatest()) newestSegment_ = state_.index();
    // When every segment opens and no id comes twice, the walk ends with the newest segment
    // mapped, ready for the next inserts.
    for (auto record = begin(); record != end(); ++record) {
        if (contains(record.id_)) return false;
        addToIndex(record.id_);
    }
    return true;
}

bool SegmentedMap::openSegment(int32_t index) {
    // After unmap() the index still matches but map_ is null, so the file is opened again.
    if (index == state_.index() && map_) return true;
    PersistentSegment opened;
    // The name comes from a copy of the state manager, so that the selection moves only after the
    // map has been found.
    RecordMap* map = opened.open(SegmentStateManager(state_).set(index)) ? opened.findMap(kMapName) : nullptr;
    if (!map) return false;

    state_.set(index);
    segment_ = std::move(opened);
    map_ = map;
    return true;
}

bool SegmentedMap::openLatest() {
    SegmentStateManager latest = state_;
    latest.findLastExisting();
    return openSegment(latest.index());
}

void SegmentedMap::unmap() {
    segment_.release();
    map_ = nullptr;
}

// Needs no mapped file. The highest id is only an upper bound, as erase does not lower it; it
// starts at INT64_MIN, so an empty index turns down greater ids at once.
std::optional<int32_t> SegmentedMap::segmentOf(RecordId id) const {
    // Ids are handed out and walked in order, so one of the first two tests nearly always settles it.
    if (id > highestId_) return std::nullopt;
    if (segmentIndex_.contains(state_.index(), id)) return state_.index();
    return segmentIndex_.findKeyOf(id);
}

SegmentedMap::iterator SegmentedMap::firstRecordFrom(int32_t segment) {
    // Skips empty segments; one that cannot be opened ends the iteration.
    for (; segment <= newestSegment_ && openSegment(segment); ++segment) {
        if (!map_->empty()) return {this, segment, map_->begin()->first};
    }
    return end();
}

void SegmentedMap::addToIndex(RecordId id) {
    segmentIndex_.add(state_.index(), id);
    highestId_ = std::max(highestId_, id);
}

bool SegmentedMap::storeInMapped(RecordId id, const FileRecord& record) {
    return store(segment_, map_, id, record);
}

bool SegmentedMap::storeElsewhere(RecordId id, const FileRecord& record) {
    if (state_.index() != newestSegment_ && openSegment(newestSegment_) && storeInMapped(id, record)) return true;
    return storeInNewSegment(id, record);
}

bool SegmentedMap::storeInNewSegment(RecordId id, const FileRecord& record) {
    PersistentSegment created;
    // The newest index moves only after the record is stored. With newest 2, segment 3 is created
    // as .0002; on a refusal it is deleted, since create would fail on a leftover of that name.
    if (!created.create(SegmentStateManager(state_).set(newestSegment_ + 1), state_.segmentSize())) return false;
    RecordMap* map = created.findOrConstructMap(kMapName);
    if (!store(created, map, id, record)) {
        created.discard();  // The record is too large for any segment.
        return false;
    }

    state_.set(++newestSegment_);
    segment_ = std::move(created);
    map_ = map;
    diagnose("File Id: ", id, " in a new segment: ", segment_.name());
    return true;
}

std::optional<std::pair<RecordId, FileRecord>> SegmentedMap::iterator::operator*() const {
    if (!owner_->openSegment(segment_)) {
        diagnose("Code hasnt found the right segment. Need Fixing to the code. Code About to Crash!!!");
        return std::nullopt;
    }
    const auto node = owner_->map_->find(id_);
    if (node == owner_->map_->end()) return std::nullopt;
    return std::pair(id_, toHeapRecord(node->second));
}

SegmentedMap::iterator& SegmentedMap::iterator::operator++() {
    if (!owner_->openSegment(segment_)) return *this = {};
    // Searches by id instead of stepping from a node, so the record may have been erased since the
    // last step. One that replace has moved to a later segment is met again there.
    const auto next = owner_->map_->upper_bound(id_);
    if (next == owner_->map_->end()) return *this = owner_->firstRecordFrom(segment_ + 1);
    id_ = next->first;
    return *this;
}

}  // namespace Reassembly
