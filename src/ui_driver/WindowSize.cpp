#include "ui_driver/WindowSize.h"

#include <algorithm>

#include "utils/Arithmetic.h"

namespace Reassembly {
namespace {

constexpr uint32_t kChunk = 4 << 20;
constexpr uint32_t kLeastMemory = 64 << 20;
constexpr uint32_t kMostMemory = 256 << 20;
constexpr WindowSize kLargest{kMostMemory, kChunk};

}  // namespace

std::optional<WindowSize> WindowSize::halved() const {
    const uint32_t half = memory / 2 / kChunk * kChunk;
    if (half < kLeastMemory) return std::nullopt;
    return WindowSize{half, kChunk};
}

std::optional<WindowSize> computeMappingMemory(const io::BlockLayout& blocksToMap, int32_t blockSize) {
    if (blocksToMap.empty() || blockSize <= 0) return std::nullopt;
    int64_t total = 0;
    int64_t longest = 0;
    for (const io::BlockRange& range : blocksToMap) {
        const int64_t bytes = std::min<int64_t>(range.length(), kMostMemory) * blockSize;
        total += bytes;
        if (total >= kMostMemory) return kLargest;
        longest = std::max(longest, bytes);
    }

    // As many chunks for each range as the longest needs: more than enough, since short pieces share chunks.
    const int64_t chunk = std::min<int64_t>(longest, kChunk);
    const int64_t memory = std::ssize(blocksToMap) * roundUp(longest, chunk);
    if (memory > kMostMemory) return kLargest;
    return WindowSize{static_cast<uint32_t>(memory), static_cast<uint32_t>(chunk)};
}

}  // namespace Reassembly
