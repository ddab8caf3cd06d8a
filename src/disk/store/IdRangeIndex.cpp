#include "disk/store/IdRangeIndex.h"

namespace Reassembly {

const io::BlockLayout& IdRangeIndex::rangesOf(Key key) const {
    static const io::BlockLayout none;
    const auto entry = entries_.find(key);
    return entry == entries_.end() ? none : entry->second;
}

bool IdRangeIndex::contains(Key key, RecordId id) const {
    return rangesOf(key).contains(id);
}

std::optional<IdRangeIndex::Key> IdRangeIndex::findKeyOf(RecordId id) const {
    for (const auto& [key, ids] : entries_) {
        if (ids.contains(id)) return key;
    }
    return std::nullopt;
}

std::vector<RecordId> IdRangeIndex::idsOf(Key key) const {
    std::vector<RecordId> ids;
    for (const io::BlockRange& run : rangesOf(key)) {
        for (int64_t i = 0; i < run.length(); ++i) ids.push_back(run.first() + i);
    }
    return ids;
}

int64_t IdRangeIndex::countOf(Key key) const {
    int64_t count = 0;
    for (const io::BlockRange& run : rangesOf(key)) count += run.length();
    return count;
}

void IdRangeIndex::remove(Key key, RecordId id) {
    if (const auto entry = entries_.find(key); entry != entries_.end()) entry->second.remove({id, id});
}

bool IdRangeIndex::remove(RecordId id) {
    for (auto& [key, ids] : entries_) ids.remove({id, id});
    return true;
}

}  // namespace Reassembly
