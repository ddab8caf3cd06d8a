#pragma once

#include <algorithm>
#include <set>

#include "carving/collation/Footer.h"
#include "carving/collation/Header.h"

namespace Reassembly {

[[nodiscard]] inline bool fragmentDistanceLess(const Fragment* a, const Fragment* b) {
    return a->distance() < b->distance();
}

/// Orders records by distance. A set with this order can also be searched by block number.
struct DistanceLess {
    using is_transparent = void;

    bool operator()(const Fragment* a, const Fragment* b) const { return fragmentDistanceLess(a, b); }
    bool operator()(const Fragment* a, BlockNumber b) const { return a->distance() < b; }
    bool operator()(BlockNumber a, const Fragment* b) const { return a < b->distance(); }
};

/// Borrowed records in the order of their distances; equal distances keep the order in which they came.
template <class Record>
class RecordSet {
public:
    using Members = std::multiset<const Record*, DistanceLess>;
    using const_iterator = typename Members::const_iterator;
    using value_type = const Record*;

    /// False when this very record is a member already.
    bool insert(const Record* record) {
        // Records mostly come in the order of the medium, and then there is nothing to search for.
        const bool comesLast = empty() || fragmentDistanceLess(*members_.rbegin(), record);
        if (!comesLast && position(record) != end()) return false;
        members_.insert(end(), record);
        return true;
    }

    /// False when this very record is no member. Others at the same distance stay.
    bool erase(const Record* record) {
        const auto member = position(record);
        if (member == end()) return false;
        members_.erase(member);
        return true;
    }

    void clear() { members_.clear(); }

    /// The member with that id, or null. No record's distance is below its id, so the search begins there.
    [[nodiscard]] const Record* findById(BlockNumber id) const {
        const auto member =
            std::find_if(members_.lower_bound(id), end(), [&](const Record* record) { return record->id() == id; });
        return member == end() ? nullptr : *member;
    }

    [[nodiscard]] const_iterator begin() const { return members_.begin(); }
    [[nodiscard]] const_iterator end() const { return members_.end(); }
    [[nodiscard]] size_t size() const { return members_.size(); }
    [[nodiscard]] bool empty() const { return members_.empty(); }

private:
    [[nodiscard]] const_iterator position(const Record* record) const {
        const auto [first, last] = members_.equal_range(record);
        const auto member = std::find(first, last, record);
        return member == last ? end() : member;
    }

    Members members_;
};

using HeaderSet = RecordSet<Header>;
using FragmentSet = RecordSet<Fragment>;
using FooterSet = RecordSet<Footer>;

}  // namespace Reassembly
