/*
 * Words the state of a collation for its user and lets it be cancelled. The status, the block
 * count and the running flag are separate atomics, used here without a lock, so a poller may get a
 * percentage and a status from slightly different moments. The texts are views of string literals
 * and stay valid throughout the program.
 */
#include "carving/collation/CollationProgress.h"

namespace Reassembly {

std::string_view textOf(CollationStatus status) {
    using enum CollationStatus;
    switch (status) {
        case BadConfiguration: return "Error in configuration file";
        case NoConfiguration: return "Cannot find configuration file...";
        case PatternsFailed: return "Cannot initialize pattern mgmt..";
        case SearchFailed: return "Cannot initialize search mgmt..";
        case ImageIncomplete: return "Image is not complete...";
        case BadImageSize: return "Image size must be multiple of sector size...";
        case OutOfMemory: return "Sufficient memory not available...";
        case Initialised: return "Pattern and search mgmt successfully initialized...";
        case BadImagePath: return "Incorrect image path...";
        case ImagePathSet: return "Image path successfully set..";
        case WorkspaceSet: return "Workspace directory successfully set..";
        case BadChunkSize: return "Incorrect chunk size...";
        case ChunkSizeSet: return "Correct chunk size...";
        case NotInitialised: return "Please call init first..";
        case BadDiskParameters: return "Invalid disk parameters...";
        case CannotOpenImage: return "Cannot open image...";
        case CannotMapImage: return "Cannot map image...";
        case ImageLoaded: return "Image successfully loaded...";
        case BadWorkspace: return "Incorrect workspace directory...";
        case CannotLoadImage: return "Image cannot be loaded";
        case CreatingBlocks: return "Creating blocks...";
        case SearchingBlocks: return "Searching blocks...";
        case CollatingFragments: return "Collating fragments...";
        case CreatingBins: return "Creating bins...";
        case Completed: return "Collation completed!";
        case Cancelled: return "Collation cancelled by user";
        default: return "All is not well";
    }
}

int32_t CollationProgress::percent() const {
    // Without blocks the division would give no number that can be cast to an integer.
    if (totalBlocks_ == 0) return 0;
    // The cast drops the fraction: 199 of 200 blocks make 99.5 and give 99, so 100 appears only
    // when the count reaches the total.
    return static_cast<int32_t>(static_cast<double>(processedBlocks_) / static_cast<double>(totalBlocks_) * 100.0);
}

void CollationProgress::cancel() {
    if (status_ == CollationStatus::Completed) return;
    // The flag falls first, so a thread that reads `Cancelled` then finds `isRunning` false,
    // unless `start` was called since.
    running_ = false;
    status_ = CollationStatus::Cancelled;
}

}  // namespace Reassembly
