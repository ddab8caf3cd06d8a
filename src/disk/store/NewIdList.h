#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "disk/store/RecordState.h"

namespace Reassembly {

/// The ids of the records stored since somebody last asked. Any thread may call.
class NewIdList {
public:
    void push(RecordId id) {
        const std::lock_guard guard(lock_);
        ids_.push_back(id);
    }

    /// Hands over the ids in the order in which they came, and starts the next batch.
    [[nodiscard]] std::vector<RecordId> takeBatch() {
        const std::lock_guard guard(lock_);
        return std::exchange(ids_, {});
    }

private:
    std::mutex lock_;
    std::vector<RecordId> ids_;
};

}  // namespace Reassembly
