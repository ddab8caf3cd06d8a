#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Reassembly {

/// The number of an allocation unit, as the partition's file system counts them.
using BlockNumber = int64_t;

inline constexpr BlockNumber kNoBlock = -1;

}  // namespace Reassembly

namespace Reassembly::io {

/// The blocks from `first` to `last`, both included. The empty range is (1, 0).
class BlockRange {
public:
    constexpr BlockRange() = default;
    /// Empty when first > last.
    constexpr BlockRange(BlockNumber first, BlockNumber last) { set(first, last); }

    [[nodiscard]] constexpr BlockNumber first() const { return first_; }
    [[nodiscard]] constexpr BlockNumber last() const { return last_; }
    [[nodiscard]] constexpr bool isValid() const { return first_ <= last_; }

    /// The number of blocks, or the largest int64_t when there are more.
    [[nodiscard]] constexpr int64_t length() const {
        constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
        if (!isValid()) return 0;
        const uint64_t span = static_cast<uint64_t>(last_) - static_cast<uint64_t>(first_);
        return span < uint64_t{kMost} ? static_cast<int64_t>(span) + 1 : kMost;
    }

    /// The three setters refuse, and change nothing, when the range would not be valid.
    constexpr bool set(BlockNumber first, BlockNumber last) {
        if (first > last) return false;
        first_ = first;
        last_ = last;
        return true;
    }
    constexpr bool setFirst(BlockNumber first) { return set(first, last_); }
    constexpr bool setEnd(BlockNumber last) { return set(first_, last); }

    [[nodiscard]] constexpr bool contains(BlockNumber block) const { return first_ <= block && block <= last_; }
    [[nodiscard]] constexpr bool contains(const BlockRange& inner) const {
        return first_ <= inner.first_ && inner.last_ <= last_;
    }
    [[nodiscard]] constexpr bool overlaps(const BlockRange& other) const {
        return contains(other.first_) || other.contains(first_);
    }
    /// True when `next` begins with the block after this range's last.
    [[nodiscard]] constexpr bool isFollowedBy(const BlockRange& next) const {
        return last_ < next.first_ && last_ + 1 == next.first_;
    }

    /// True when `a` lies wholly before `b`. In an ordered set, ranges that overlap therefore count as the same.
    friend constexpr bool operator<(const BlockRange& a, const BlockRange& b) { return a.last_ < b.first_; }
    friend constexpr bool operator==(const BlockRange&, const BlockRange&) = default;

private:
    BlockNumber first_ = 1;
    BlockNumber last_ = 0;
};

}  // namespace Reassembly::io
