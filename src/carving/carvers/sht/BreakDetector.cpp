#include "carving/carvers/sht/BreakDetector.h"

#include <algorithm>

#include "carving/carvers/sht/SeamContrast.h"

namespace Reassembly {
namespace {

/// The mean of no more scores than these says too little about the image.
constexpr int64_t kScoresBeforeAdapting = 10;

}  // namespace

void BreakDetector::weigh(BlockNumber block, BlockScore score) {
    const uint32_t mcus = scorer_.getDecodedMcuCount();
    const bool spansRow = scorer_.getMcusPerRow() != 0 && mcus - weighedMcus_ >= scorer_.getMcusPerRow();
    weighedMcus_ = mcus;
    if (foundBreak_) {
        // The break may have been found on a rough block of the picture's own, with the foreign data after it. A
        // decoder that the foreign data threw off finds its way back into the picture's data and can run to its end,
        // so the seams after the break are still looked at, though nothing is accepted any more.
        if (spansRow && !score.isBlank) worstSeamAfterBreak_ = std::max(worstSeamAfterBreak_, score.score);
        return;
    }
    if (!firstScoredBlock_ && score.status == ScoreStatus::Scored) firstScoredBlock_ = block;
    // Zeros leave the join in doubt, but prove no break.
    if (score.isBlank) return leaveUndecided(kWorstScore, false);
    if (firstScoredBlock_ && undecidedBlocks_ == 0) adaptThreshold(score.score);

    ratio_ *= statistics_.likelihoodRatio(score.score);
    if (ratio_ <= JoinStatistics::kLowerRatioLimit || score.score < threshold_) {
        lastAccepted_ = block;
        acceptedMcus_ = scorer_.getDecodedMcuCount();
        ratio_ = 1;
        undecidedBlocks_ = 0;
        worstUndecidedSeam_ = 0;
    } else {
        leaveUndecided(score.score, spansRow);
    }
}

void BreakDetector::leaveUndecided(double score, bool spansRow) {
    lastScore_ = score;
    if (spansRow) worstUndecidedSeam_ = std::max(worstUndecidedSeam_, score);
    ++undecidedBlocks_;
    foundBreak_ = ratio_ >= JoinStatistics::kUpperRatioLimit || hasUndecidedRow();
}

bool BreakDetector::breakStandsAtEnd(ByteView image) const {
    if (provesBreak()) return true;
    if (!doubtsEnd()) return false;
    const auto contrast = seamContrast(image, acceptedMcus_);
    return contrast && *contrast > kForeignSeamContrast;
}

BlockNumber BreakDetector::bestEnd() const {
    const bool lastBlockFits = !foundBreak_ && undecidedBlocks_ == 1 && lastScore_ < JoinStatistics::kLastScoreLimit;
    return lastAccepted_ + (lastBlockFits ? 1 : 0);
}

/// A picture full of detail has rough seams everywhere, so the threshold follows its mean score.
void BreakDetector::adaptThreshold(double score) {
    scoreSum_ += score;
    if (++scoreCount_ > kScoresBeforeAdapting) {
        threshold_ = std::max(JoinStatistics::kMinimumMeanScore, scoreSum_ / static_cast<double>(scoreCount_));
    }
}

/// Past a whole row, foreign data would be compared with itself and could look like a good fit.
bool BreakDetector::hasUndecidedRow() const {
    const uint32_t row = scorer_.getMcusPerRow();
    return row != 0 && scorer_.getDecodedMcuCount() - acceptedMcus_ > row;
}

}  // namespace Reassembly
