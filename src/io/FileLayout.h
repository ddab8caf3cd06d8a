#pragma once

#include <algorithm>
#include <vector>

#include "io/BlockRange.h"

namespace Reassembly::io {

/// The blocks of one file, in the order of its bytes.
class FileLayout : public std::vector<BlockRange> {
public:
    using vector::vector;

    /// Appends a range. Refuses one that is invalid or overlaps any range present, which takes a look at each.
    bool add(const BlockRange& range) {
        if (!range.isValid()) return false;
        if (std::ranges::any_of(*this, [&](const BlockRange& held) { return held.overlaps(range); })) return false;
        append(range);
        return true;
    }

    /// `add` without its tests, for a caller that has made them: extends the last range when `range` continues it.
    void append(const BlockRange& range) {
        if (!empty() && back().isFollowedBy(range)) {
            back().setEnd(range.last());
        } else {
            push_back(range);
        }
    }
};

}  // namespace Reassembly::io
