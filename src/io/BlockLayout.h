#pragma once

#include <initializer_list>
#include <set>

#include "io/BlockRange.h"

namespace Reassembly::io {

/// A set of blocks, held as ascending ranges that neither overlap nor touch. A refused change changes nothing.
class BlockLayout {
public:
    using const_iterator = std::set<BlockRange>::const_iterator;
    using value_type = BlockRange;

    BlockLayout() = default;
    explicit BlockLayout(const BlockRange& range) { insert(range); }
    BlockLayout(std::initializer_list<BlockRange> ranges) {
        for (const BlockRange& range : ranges) insert(range);
    }

    /// Adds a range and merges it with its neighbours. Refuses one that is invalid or overlaps the layout.
    bool insert(const BlockRange& range);

    /// Cuts a range out of the one range that contains it. Refuses when there is no such range.
    bool remove(const BlockRange& range);

    /// Takes out whichever blocks of `range` the layout holds.
    void subtract(const BlockRange& range);

    /// True when one range of the layout holds all of `range`.
    [[nodiscard]] bool contains(const BlockRange& range) const;
    [[nodiscard]] bool contains(BlockNumber block) const { return contains({block, block}); }

    /// The range that holds `block`, else the first one after it, else end().
    [[nodiscard]] const_iterator firstRangeFrom(BlockNumber block) const { return ranges_.lower_bound({block, block}); }

    [[nodiscard]] const_iterator begin() const { return ranges_.begin(); }
    [[nodiscard]] const_iterator end() const { return ranges_.end(); }
    [[nodiscard]] const BlockRange& front() const { return *ranges_.begin(); }
    [[nodiscard]] const BlockRange& back() const { return *ranges_.rbegin(); }
    /// The number of ranges.
    [[nodiscard]] size_t size() const { return ranges_.size(); }
    [[nodiscard]] bool empty() const { return ranges_.empty(); }
    void clear() { ranges_.clear(); }

    friend bool operator==(const BlockLayout&, const BlockLayout&) = default;

private:
    std::set<BlockRange> ranges_;
};

}  // namespace Reassembly::io
