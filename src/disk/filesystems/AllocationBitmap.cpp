#include "disk/filesystems/AllocationBitmap.h"

#include <algorithm>

namespace Reassembly {

std::optional<io::BlockLayout> readFreeRanges(SectorCursor bitmap, int64_t blockCount, BitOrder order) {
    io::BlockLayout free;
    BlockNumber block = 0;
    BlockNumber runStart = 0;  // The blocks from here up to `block` are free.
    const auto passUsed = [&](int64_t count) {
        free.insert({runStart, block - 1});
        runStart = block += count;
    };

    while (block < blockCount && (!bitmap.atEnd() || bitmap.isCutShort())) {
        const ByteView sector = bitmap.next();
        if (sector.empty()) return std::nullopt;
        for (const uint8_t bits : sector) {
            const int count = static_cast<int>(std::min<int64_t>(blockCount - block, 8));
            if (bits == 0x00) {
                block += count;
            } else if (bits == 0xFF) {
                passUsed(count);
            } else {
                for (int i = 0; i < count; ++i) {
                    const int shift = order == BitOrder::LeastSignificantFirst ? i : 7 - i;
                    if (bits >> shift & 1) {
                        passUsed(1);
                    } else {
                        ++block;
                    }
                }
            }
        }
    }
    free.insert({runStart, block - 1});
    return free;
}

}  // namespace Reassembly
