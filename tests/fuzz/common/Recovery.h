#pragma once

#include "io/BlockLayout.h"
#include "support/Bytes.h"
#include "utils/ByteView.h"

namespace Reassembly::test {

/// Many records fit in a segment of this size, and it is made much faster than one of the usual size.
inline constexpr int64_t kSmallSegment = 64 << 10;

struct RecoveryOptions {
    int32_t blockSize = 512;
    io::BlockLayout free = {};
    bool reassemble = true;
    bool ignoreZeroes = false;
};

/// Collates the free blocks of a medium, reassembles and size-carves, with the data files of the current directory.
/// Requires that all that is recorded lies in the free blocks.
void recover(ByteView medium, const RecoveryOptions& options);

}  // namespace Reassembly::test
