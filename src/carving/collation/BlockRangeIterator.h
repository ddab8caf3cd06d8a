#pragma once

#include <memory>
#include <vector>

#include "io/BlockLayout.h"

namespace Reassembly {

/// Walks the blocks of a layout in order. It has its own copy of the ranges, which its copies share: a copy is cheap,
/// and walks on by itself.
class BlockRangeIterator {
public:
    BlockRangeIterator() = default;
    explicit BlockRangeIterator(const io::BlockLayout& layout);

    void assign(const io::BlockLayout& layout) { *this = BlockRangeIterator(layout); }
    void reset() { *this = {}; }

    /// Stays at the last block when the walk is over; `kNoBlock` when there was nothing to walk.
    [[nodiscard]] BlockNumber current() const { return current_; }
    /// The block after the current one, or that one itself when it is the last.
    [[nodiscard]] BlockNumber nextBlock() const;
    /// The blocks from the current one on; 0 when the walk is over.
    [[nodiscard]] int64_t remaining() const { return remaining_; }
    /// The block `steps` further on. One step gives `nextBlock()`; more give `kNoBlock` beyond the last block.
    [[nodiscard]] BlockNumber peek(int64_t steps) const;

    void next() { advance(1); }
    void advance(int64_t steps);
    /// Goes on to the first block that is not before `block`. Returns the number of steps that took.
    int64_t skipTo(BlockNumber block);

private:
    [[nodiscard]] BlockNumber lastOfRange() const { return (*ranges_)[rangeIndex_].last(); }

    std::shared_ptr<const std::vector<io::BlockRange>> ranges_;
    size_t rangeIndex_ = 0;
    BlockNumber current_ = kNoBlock;
    int64_t remaining_ = 0;
};

}  // namespace Reassembly
