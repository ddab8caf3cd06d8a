#pragma once

#include <algorithm>
#include <cstdint>

#include "io/LargePagePool.h"

namespace Reassembly::io {

/// The memory of a block window: chunks of one size, reused from window to window.
class ChunkPool {
public:
    explicit ChunkPool(size_t chunkSize) : pool_(chunkSize, kLargestStep) {}

    /// A chunk, or null. When the pool has to grow, it grows by no more than the `expected` number of chunks, and by
    /// smaller steps while memory is short.
    [[nodiscard]] uint8_t* take(size_t expected) {
        while (true) {
            pool_.set_next_size(std::clamp<size_t>(expected, 1, step_));
            if (void* chunk = pool_.malloc()) return static_cast<uint8_t*>(chunk);
            if (step_ <= kSmallestStep) return nullptr;
            step_ /= 2;
        }
    }

    /// Null is ignored.
    void giveBack(uint8_t* chunk) {
        if (chunk) pool_.free(chunk);
    }

    void purge() { pool_.purge_memory(); }

private:
    static constexpr size_t kLargestStep = 32;
    static constexpr size_t kSmallestStep = 4;

    LargePagePool pool_;
    size_t step_ = kLargestStep;
};

}  // namespace Reassembly::io
