#pragma once

#include <cstdint>
#include <optional>

#include "io/BlockLayout.h"

namespace Reassembly {

/// The memory of a collation window, in bytes.
struct WindowSize {
    uint32_t memory;
    uint32_t chunk;

    /// What to try after this much memory was not to be had. Nothing when that would be too small to be of use.
    [[nodiscard]] std::optional<WindowSize> halved() const;

    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

/// Enough to hold all the blocks at once, but at most 256 MiB. Nothing when there are no blocks, or they have no size.
[[nodiscard]] std::optional<WindowSize> computeMappingMemory(const io::BlockLayout& blocksToMap, int32_t blockSize);

}  // namespace Reassembly
