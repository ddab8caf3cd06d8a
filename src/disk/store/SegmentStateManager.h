#pragma once

#include <cstdint>
#include <string>

namespace Reassembly {

/// Names the segment files of one store and remembers which is selected. Segment 0 is the base name itself; segments
/// 1, 2, ... add ".0000", ".0001", ... Names are UTF-8. Each selecting call returns the selected name.
class SegmentStateManager {
public:
    static constexpr int64_t kDefaultSegmentSize = 4 << 20;

    SegmentStateManager(std::string baseName, int64_t segmentSize)
        : baseName_(std::move(baseName)), segmentSize_(segmentSize) {}

    [[nodiscard]] std::string getFileName() const { return nameOf(index_); }
    [[nodiscard]] int32_t index() const { return index_; }
    [[nodiscard]] int64_t segmentSize() const { return segmentSize_; }

    std::string set(int32_t index);
    std::string reset() { return set(0); }
    std::string next() { return set(index_ + 1); }
    /// Stays at the base file.
    std::string previous() { return set(index_ - 1); }
    /// Selects the last file of the unbroken chain on disk.
    std::string findLastExisting();

private:
    [[nodiscard]] std::string nameOf(int32_t index) const;

    std::string baseName_;
    int64_t segmentSize_;
    int32_t index_ = 0;
};

}  // namespace Reassembly
