#include "carving/carvers/sht/BreakDetector.h"

#include <algorithm>

#include "carving/carvers/sht/SeamContrast.h"

namespace Reassembly {
namespace {

/// The mean of no more scores than these says too little about the image.
constexpr int64_t kScoresBeforeAdapting = 10;
/// Each is measured once the row of MCUs below it is decoded; past these waiting, a run is judged by its scores.
constexpr size_t kMostSeamsToMeasure = 256;

}  // namespace

void BreakDetector::weigh(BlockNumber block, BlockScore score) {
    const uint32_t mcus = scorer_.getDecodedMcuCount();
    const uint32_t seamMcu = weighedMcus_;
    const bool spansRow = scorer_.getMcusPerRow() != 0 && mcus - weighedMcus_ >= scorer_.getMcusPerRow();
    weighedMcus_ = mcus;
    if (foundBreak_) {
        // The break may have been found on a rough block of the picture's own, with the foreign data after it. A
        // decoder that the foreign data threw off finds its way back into the picture's data and can run to its end,
        // so the seams after the break are still looked at, though nothing is accepted any more.
        if (spansRow && !score.isBlank) worstSeamAfterBreak_ = std::max(worstSeamAfterBreak_, score.score);
        if (!score.isBlank) noteSeam(block, score, seamMcu);
        measureSeams();
        return;
    }
    if (!firstScoredBlock_ && score.status == ScoreStatus::Scored) firstScoredBlock_ = block;
    // Zeros leave the join in doubt, but prove no break.
    if (score.isBlank) return leaveUndecided(kWorstScore, false);
    if (firstScoredBlock_ && undecidedBlocks_ == 0) adaptThreshold(score.score);

    noteSeam(block, score, seamMcu);
    measureSeams();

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

void BreakDetector::noteSeam(BlockNumber block, BlockScore score, uint32_t seamMcu) {
    // The block in which the image ends is weighed only when it has a seam. Every seam is weighed, not only those whose
    // score rose sharply: a look-alike's tail can begin with a score no higher than the picture's own. A seam costs no
    // decode of its own, but the decoder keeps the sums for every row then, which takes the first two rows of samples
    // of each block: on a card of contiguous photos in 4 KiB clusters, about a tenth more time.
    if (score.status != ScoreStatus::Scored && score.status != ScoreStatus::EndOfImage) return;
    if (seamsToMeasure_.size() < kMostSeamsToMeasure) seamsToMeasure_.push_back({block, seamMcu});
}

void BreakDetector::leaveUndecided(double score, bool spansRow) {
    lastScore_ = score;
    if (spansRow) worstUndecidedSeam_ = std::max(worstUndecidedSeam_, score);
    ++undecidedBlocks_;
    foundBreak_ = ratio_ >= JoinStatistics::kUpperRatioLimit || hasUndecidedRow();
}

void BreakDetector::measureSeams() {
    const uint32_t perRow = scorer_.getMcusPerRow();
    if (perRow == 0) return;
    const uint32_t decodedRows = scorer_.getDecodedMcuCount() / perRow;
    size_t measured = 0;
    for (const Seam& seam : seamsToMeasure_) {
        const auto contrast = scorer_.seamContrast(seam.mcu);
        if (!contrast && mayYetBeWeighed(seam.mcu, perRow, decodedRows)) break;
        if (contrast && !foreignSeam_ && isForeignSeam(*contrast, SeamDoubt::Rose)) foreignSeam_ = seam.block;
        ++measured;
    }
    seamsToMeasure_.erase(seamsToMeasure_.begin(), seamsToMeasure_.begin() + static_cast<ptrdiff_t>(measured));

    // The row above each seam still to be measured, the join at which undecided blocks begin, and the row in
    // progress.
    uint32_t needed = std::min(acceptedMcus_, scorer_.getDecodedMcuCount()) / perRow;
    if (!seamsToMeasure_.empty()) needed = std::min(needed, seamsToMeasure_.front().mcu / perRow);
    scorer_.keepSeamsFrom(firstRowToKeepFor(needed));
}

std::optional<BlockNumber> BreakDetector::breakAtEnd() {
    if (provesBreak()) return lastAccepted_;
    measureSeams();
    // A foreign seam after the last accepted block shows that the doubt about the blocks after it was right.
    if (foreignSeam_) return *foreignSeam_ <= lastAccepted_ ? *foreignSeam_ - 1 : lastAccepted_;
    if (!doubtsEnd()) return std::nullopt;
    const auto contrast = scorer_.seamContrast(acceptedMcus_);
    return contrast && isForeignSeam(*contrast, SeamDoubt::Scored) ? std::optional(lastAccepted_) : std::nullopt;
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
