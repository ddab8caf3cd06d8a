#pragma once

#include <optional>

#include "disk/filesystems/SectorCursor.h"
#include "io/BlockLayout.h"

namespace Reassembly {

/// Which bit of a byte stands for the lowest of its eight blocks.
enum class BitOrder {
    LeastSignificantFirst,  ///< NTFS.
    MostSignificantFirst,   ///< HFS and HFS+.
};

/// The blocks from 0 to `blockCount` - 1 whose bit is clear in the bitmap at the cursor. Blocks that the bitmap is too
/// short for count as used. Nothing when a sector that is needed cannot be read or lies beyond the medium.
///
/// Every other bit may begin a range, so the caller bounds `blockCount` by the blocks that the medium has room for.
[[nodiscard]] std::optional<io::BlockLayout> readFreeRanges(SectorCursor bitmap, int64_t blockCount, BitOrder order);

}  // namespace Reassembly
