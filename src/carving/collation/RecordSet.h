#pragma once

#include <algorithm>
#include <boost/iterator/iterator_facade.hpp>
#include <map>
#include <vector>

#include "carving/collation/Footer.h"
#include "carving/collation/Header.h"

namespace Reassembly {

[[nodiscard]] inline bool fragmentDistanceLess(const Fragment* a, const Fragment* b) {
    return a->distance() < b->distance();
}

struct DistanceLess {
    bool operator()(const Fragment* a, const Fragment* b) const { return fragmentDistanceLess(a, b); }
};

/// Borrowed records in the order of their distances; equal distances keep the order in which they came. Any change
/// invalidates the iterators.
///
/// A window of small blocks has half a million records, each in up to nine sets. A tree node for each would take about
/// as much memory as the blocks do, so neighbours share a node.
template <class Record>
class RecordSet {
    /// Sorted, and never empty.
    using Group = std::vector<const Record*>;
    using Groups = std::map<int64_t, Group>;

public:
    using value_type = const Record*;

    class const_iterator : public boost::iterator_facade<const_iterator, const value_type, std::forward_iterator_tag> {
    public:
        const_iterator() = default;
        explicit const_iterator(typename Groups::const_iterator group) : group_(group) {}

    private:
        friend boost::iterator_core_access;

        const value_type& dereference() const { return group_->second[index_]; }
        bool equal(const const_iterator& other) const { return group_ == other.group_ && index_ == other.index_; }
        void increment() {
            if (++index_ == group_->second.size()) *this = const_iterator(std::next(group_));
        }

        typename Groups::const_iterator group_;
        size_t index_ = 0;
    };

    /// False when this very record is a member already.
    bool insert(const Record* record) {
        Group& group = groups_[keyOf(record->distance())];
        // Records mostly come in the order of the medium, and then there is nothing to search for.
        if (group.empty() || fragmentDistanceLess(group.back(), record)) {
            group.push_back(record);
        } else if (std::ranges::find(group, record) == group.end()) {
            group.insert(std::ranges::upper_bound(group, record, fragmentDistanceLess), record);
        } else {
            return false;
        }
        ++size_;
        return true;
    }

    /// False when this very record is no member. Others at the same distance stay.
    bool erase(const Record* record) {
        const auto group = groups_.find(keyOf(record->distance()));
        if (group == groups_.end() || std::erase(group->second, record) == 0) return false;
        if (group->second.empty()) groups_.erase(group);
        --size_;
        return true;
    }

    void clear() { *this = {}; }

    /// The member with that id, or null. No record's distance is below its id, so the search begins there.
    [[nodiscard]] const Record* findById(BlockNumber id) const {
        const const_iterator from(groups_.lower_bound(keyOf(id)));
        const auto member = std::find_if(from, end(), [&](const Record* record) { return record->id() == id; });
        return member == end() ? nullptr : *member;
    }

    [[nodiscard]] const_iterator begin() const { return const_iterator(groups_.begin()); }
    [[nodiscard]] const_iterator end() const { return const_iterator(groups_.end()); }
    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }

private:
    static constexpr int64_t kDistancesInGroup = 64;

    static int64_t keyOf(BlockNumber distance) { return distance / kDistancesInGroup; }

    Groups groups_;
    size_t size_ = 0;
};

using HeaderSet = RecordSet<Header>;
using FragmentSet = RecordSet<Fragment>;
using FooterSet = RecordSet<Footer>;

}  // namespace Reassembly
