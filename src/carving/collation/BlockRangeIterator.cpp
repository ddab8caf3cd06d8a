#include "carving/collation/BlockRangeIterator.h"

#include <algorithm>

#include "utils/Arithmetic.h"

namespace Reassembly {

BlockRangeIterator::BlockRangeIterator(const io::BlockLayout& layout)
    : ranges_(std::make_shared<std::vector<io::BlockRange>>(layout.begin(), layout.end())) {
    for (const io::BlockRange& range : layout) remaining_ = checkedAdd(remaining_, range.length()).value_or(INT64_MAX);
    if (!layout.empty()) current_ = layout.front().first();
}

BlockNumber BlockRangeIterator::nextBlock() const {
    if (remaining_ <= 1) return current_;
    return current_ < lastOfRange() ? current_ + 1 : (*ranges_)[rangeIndex_ + 1].first();
}

BlockNumber BlockRangeIterator::peek(int64_t steps) const {
    if (steps <= 1) return steps == 1 ? nextBlock() : current_;
    if (steps >= remaining_) return kNoBlock;
    BlockRangeIterator ahead = *this;
    ahead.advance(steps);
    return ahead.current_;
}

void BlockRangeIterator::advance(int64_t steps) {
    while (steps > 0 && remaining_ > 0) {
        const int64_t withinRange = std::min({steps, remaining_, io::BlockRange(current_, lastOfRange()).length()}) - 1;
        current_ += withinRange;
        remaining_ -= withinRange;

        const BlockNumber following = nextBlock();
        if (following > lastOfRange()) ++rangeIndex_;
        current_ = following;
        --remaining_;
        steps -= withinRange + 1;
    }
}

int64_t BlockRangeIterator::skipTo(BlockNumber block) {
    const int64_t before = remaining_;
    while (remaining_ > 0 && current_ < block) {
        advance(io::BlockRange(current_, std::min(block - 1, lastOfRange())).length());
    }
    return before - remaining_;
}

}  // namespace Reassembly
