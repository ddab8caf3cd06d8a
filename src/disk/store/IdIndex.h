#pragma once

#include "disk/store/IdRangeIndex.h"

namespace Reassembly {

/// Record ids filed by state or by file type.
template <class Key>
class IdIndex {
public:
    /// Always true.
    bool insert(Key key, RecordId id) {
        ids_.add(number(key), id);
        return true;
    }
    /// Takes the id from every key. Always true.
    bool remove(RecordId id) { return ids_.remove(id); }
    void remove(Key key, RecordId id) { ids_.remove(number(key), id); }

    [[nodiscard]] bool contains(Key key, RecordId id) const { return ids_.contains(number(key), id); }
    [[nodiscard]] int64_t countOf(Key key) const { return ids_.countOf(number(key)); }
    /// The key's ids in ascending order. It is a copy, so the caller may change the store while it walks them.
    [[nodiscard]] std::vector<RecordId> idsOf(Key key) const { return ids_.idsOf(number(key)); }

private:
    static IdRangeIndex::Key number(Key key) { return static_cast<IdRangeIndex::Key>(key); }

    IdRangeIndex ids_;
};

}  // namespace Reassembly
