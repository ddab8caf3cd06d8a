#pragma once

#include <algorithm>
#include <span>

#include "io/MemoryBlock.h"

namespace Reassembly {

/// Walks the bytes of a list of blocks in order. Borrows the list. A default-constructed iterator is the end.
class FragmentByteIterator {
public:
    FragmentByteIterator() = default;
    explicit FragmentByteIterator(std::span<const MemoryBlock* const> blocks) : laterBlocks_(blocks) { settle(); }
    /// Walks plain memory, as if it were one block.
    explicit FragmentByteIterator(std::span<const uint8_t> bytes) : bytes_(bytes) { settle(); }

    [[nodiscard]] bool atEnd() const { return bytes_.empty(); }
    [[nodiscard]] uint8_t operator*() const { return bytes_.front(); }
    /// The current byte and those after it in the same block, for reading in bulk.
    [[nodiscard]] std::span<const uint8_t> restOfBlock() const { return bytes_; }

    /// Stops at the end.
    void advance(size_t count) {
        while (count > 0 && !atEnd()) {
            const size_t step = std::min(count, bytes_.size());
            bytes_ = bytes_.subspan(step);
            count -= step;
            settle();
        }
    }
    FragmentByteIterator& operator++() {
        advance(1);
        return *this;
    }
    FragmentByteIterator operator++(int) {
        const FragmentByteIterator before = *this;
        advance(1);
        return before;
    }

    friend bool operator==(const FragmentByteIterator& a, const FragmentByteIterator& b) {
        return a.bytes_.data() == b.bytes_.data() && a.laterBlocks_.size() == b.laterBlocks_.size();
    }

private:
    /// Moves off the end of a block, to the next byte that there is.
    void settle() {
        while (bytes_.empty() && !laterBlocks_.empty()) {
            bytes_ = laterBlocks_.front()->buffer();
            laterBlocks_ = laterBlocks_.subspan(1);
        }
        if (bytes_.empty()) bytes_ = {};
    }

    std::span<const uint8_t> bytes_;
    std::span<const MemoryBlock* const> laterBlocks_;
};

}  // namespace Reassembly
