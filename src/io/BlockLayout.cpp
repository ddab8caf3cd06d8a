/*
 * Keeps ranges disjoint and apart while blocks are added, removed or looked up. `insert`,
 * `subtract` and `contains` each start from `firstRangeFrom`, which skips the ranges that end
 * before the block asked for. Since held ranges never touch, one lookup settles whether a range is
 * free or wholly held.
 */
#include "io/BlockLayout.h"

#include <iterator>

namespace Reassembly::io {

bool BlockLayout::insert(const BlockRange& range) {
    if (!range.isValid()) return false;
    auto next = firstRangeFrom(range.first());
    if (next != end() && next->overlaps(range)) return false;

    // With 1-3 and 7-9 held, inserting 4-6 erases both and stores 1-9.
    BlockRange merged = range;
    if (next != begin() && std::prev(next)->isFollowedBy(range)) {
        merged.setFirst(std::prev(next)->first());
        ranges_.erase(std::prev(next));
    }
    if (next != end() && range.isFollowedBy(*next)) {
        merged.setEnd(next->last());
        next = ranges_.erase(next);
    }
    ranges_.insert(next, merged);
    return true;
}

bool BlockLayout::remove(const BlockRange& range) {
    if (!contains(range)) return false;
    subtract(range);
    return true;
}

void BlockLayout::subtract(const BlockRange& range) {
    if (!range.isValid()) return;
    auto next = firstRangeFrom(range.first());
    while (next != end() && next->overlaps(range)) {
        const BlockRange cut = *next;
        next = ranges_.erase(next);
        // What sticks out on either side goes back: 10-20 without 13-15 leaves 10-12 and 16-20.
        if (cut.first() < range.first()) ranges_.insert(next, {cut.first(), range.first() - 1});
        if (cut.last() > range.last()) ranges_.insert(next, {range.last() + 1, cut.last()});
    }
}

bool BlockLayout::contains(const BlockRange& range) const {
    if (!range.isValid()) return false;
    const auto holder = firstRangeFrom(range.first());
    return holder != end() && holder->contains(range);
}

}  // namespace Reassembly::io
