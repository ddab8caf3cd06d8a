#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace Reassembly {

/// What the collation engine is doing, or why it failed.
enum class CollationStatus : int32_t {
    Created = 0,
    BadConfiguration = 1,
    NoConfiguration = 2,
    PatternsFailed = 4,
    SearchFailed = 5,
    ImageIncomplete = 6,
    BadImageSize = 7,
    OutOfMemory = 8,
    Initialised = 10,
    BadImagePath = 11,
    ImagePathSet = 12,
    WorkspaceSet = 13,
    BadChunkSize = 14,
    ChunkSizeSet = 15,
    NotInitialised = 16,
    BadDiskParameters = 18,
    CannotOpenImage = 19,
    CannotMapImage = 20,
    ImageLoaded = 21,
    BadWorkspace = 22,
    CannotLoadImage = 23,
    CreatingBlocks = 24,
    SearchingBlocks = 25,
    CollatingFragments = 26,
    CreatingBins = 27,
    ClassifyingRuns = 28,
    Completed = 29,
    Cancelled = 30,
};

/// What the user interface shows for a status.
[[nodiscard]] std::string_view textOf(CollationStatus status);

/// All that the collating thread shares with the one that polls.
class CollationProgress {
public:
    explicit CollationProgress(int64_t totalBlocks) : totalBlocks_(totalBlocks) {}

    [[nodiscard]] CollationStatus status() const { return status_; }
    void setStatus(CollationStatus status) { status_ = status; }

    [[nodiscard]] int32_t percent() const;
    void addProcessed(int64_t blocks) { processedBlocks_ += blocks; }

    [[nodiscard]] bool isRunning() const { return running_; }
    void start() { running_ = true; }
    /// Ignored while the status is `Completed`.
    void cancel();

private:
    const int64_t totalBlocks_;
    std::atomic<int64_t> processedBlocks_ = 0;
    std::atomic<CollationStatus> status_ = CollationStatus::Created;
    std::atomic<bool> running_ = false;
};

}  // namespace Reassembly
