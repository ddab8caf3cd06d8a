#pragma once

#include <map>
#include <optional>
#include <vector>

#include "disk/store/RecordState.h"
#include "io/BlockLayout.h"

namespace Reassembly {

/// Record ids filed under keys. Consecutive ids cost one range, so a million records take little memory.
class IdRangeIndex {
public:
    using Key = int64_t;

    /// Refuses an id that the key already has.
    bool add(Key key, RecordId id) { return entries_[key].insert({id, id}); }

    [[nodiscard]] bool contains(Key key, RecordId id) const;
    /// The lowest key that has the id. Looks at every key.
    [[nodiscard]] std::optional<Key> findKeyOf(RecordId id) const;
    /// The key's ids in ascending order.
    [[nodiscard]] std::vector<RecordId> idsOf(Key key) const;
    [[nodiscard]] int64_t countOf(Key key) const;

    /// Takes the id from one key.
    void remove(Key key, RecordId id);
    /// Takes the id from every key. Always true.
    bool remove(RecordId id);
    void clear() { entries_.clear(); }

private:
    [[nodiscard]] const io::BlockLayout& rangesOf(Key key) const;

    std::map<Key, io::BlockLayout> entries_;
};

}  // namespace Reassembly
