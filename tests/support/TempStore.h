#pragma once

#include <stdexcept>

#include "disk/store/PartitionInformationManager.h"
#include "support/TempDir.h"
#include "utils/Unicode.h"

namespace Reassembly::test {

/// A new base file for a store, in a folder of its own.
struct TempSegments {
    explicit TempSegments(int64_t segmentSize = SegmentStateManager::kDefaultSegmentSize)
        : state(toUtf8((folder / "store").u16string()), segmentSize) {
        if (!segment.create(state.getFileName(), segmentSize)) throw std::runtime_error("cannot create a segment");
    }

    TempDir folder;
    SegmentStateManager state;
    PersistentSegment segment;
};

/// An empty store whose files go when it does.
struct TempStore : TempSegments {
    using TempSegments::TempSegments;

    PartitionInformationManager store{state, segment};
};

}  // namespace Reassembly::test
