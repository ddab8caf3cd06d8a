#pragma once

#include <algorithm>
#include <cstdint>

#include "io/MediaStream.h"

namespace Reassembly {

/// How much the carver of one type may still read, in the window's measure of `effort`. Borrows the window.
///
/// A carver may walk megabytes and then vouch for a single block. With such a header in every block, a scan would take
/// days. So the allowance grows with the blocks that the scan passes, and while it is overdrawn, headers of that type
/// are not followed. Real files, whole or broken, come nowhere near it.
class CarveAllowance {
public:
    explicit CarveAllowance(const io::MediaStream& window)
        : window_(window),
          most_(std::max<int64_t>(kWindows * window.configuration().memoryLimit, kLeast)),
          left_(most_) {}

    /// Called as the scan reaches each header.
    [[nodiscard]] bool allowsCarveAt(BlockNumber block) {
        const int64_t perBlock = kPerByte * window_.blockSize();
        const int64_t passed = std::clamp<int64_t>(block - lastBlock_, 0, ceilDiv(most_ - left_, perBlock));
        left_ = std::min(left_ + passed * perBlock, most_);
        lastBlock_ = block;
        return left_ > 0;
    }

    void spend(int64_t effort) { left_ -= effort; }

private:
    static constexpr int64_t kPerByte = 16;
    /// What can be saved up.
    static constexpr int64_t kWindows = 8;
    static constexpr int64_t kLeast = 16 << 20;

    const io::MediaStream& window_;
    int64_t most_;
    int64_t left_;
    BlockNumber lastBlock_ = 0;
};

}  // namespace Reassembly
