#pragma once

#include <optional>
#include <vector>

#include "carving/carvers/sht/JoinStatistics.h"
#include "carving/carvers/sht/SHTScorer.h"

namespace Reassembly {

/// Wald's sequential probability ratio test over the scores of one image's blocks. Accepting a block also accepts the
/// undecided ones before it. Borrows the statistics and the scorer, which it tells which rows of seams to keep.
class BreakDetector {
public:
    BreakDetector(const JoinStatistics& statistics, SHTScorer& scorer, BlockNumber start)
        : statistics_(statistics), scorer_(scorer), start_(start), lastAccepted_(start) {}

    /// Weighs the block that the scorer has just scored. Once the break is found, no block is accepted any more; only
    /// the seams across a whole row still count, as evidence of the break.
    void weigh(BlockNumber block, BlockScore score);

    /// Whether the block in which the image ended has a seam to weigh like any other: it follows the start block, and
    /// the image has a row of MCUs above it.
    [[nodiscard]] bool endHasSeam(BlockNumber block) const {
        return block > start_ && scorer_.getDecodedMcuCount() > scorer_.getMcusPerRow();
    }
    [[nodiscard]] bool foundBreak() const { return foundBreak_; }
    /// The break is found, and a seam across a whole row of MCUs scored worse than a wrong join's usual roughness
    /// before it, or worse than any right join's after it. A break over a few rough MCUs, or for want of evidence, is
    /// no such proof.
    [[nodiscard]] bool provesBreak() const {
        return foundBreak_ && (worstUndecidedSeam_ > JoinStatistics::kProvenBreakScore ||
                               worstSeamAfterBreak_ > JoinStatistics::kForeignSeamScore);
    }
    /// Whether the image's end leaves a join in doubt: the test found a break, or the last blocks are undecided, for
    /// no block after them can accept them.
    [[nodiscard]] bool doubtsEnd() const { return foundBreak_ || undecidedBlocks_ > 0; }
    /// Where the run breaks, now that the image has reached its end: the last block before the break, or nothing when
    /// it holds whole. A break stands where a seam proved it; where the end leaves a join in doubt and the seam at
    /// which the undecided blocks begin is far rougher than the picture's joins beside it; and where the seam of any
    /// block is as rough as that by the stricter measure of a seam that the test accepted, for a tail of the same
    /// scene a few lines away can score as well as the picture's own joins, with no rise of its score to show it: at
    /// that seam where it was accepted, else at the last accepted block, for a break found on a rough block of the
    /// picture's own can lie before it. The first such seam counts.
    [[nodiscard]] std::optional<BlockNumber> breakAtEnd();
    /// The start block until one has been accepted.
    [[nodiscard]] BlockNumber lastAccepted() const { return lastAccepted_; }
    /// MCUs decoded up to the end of the last accepted block: the first one that the break may have made foreign.
    [[nodiscard]] uint32_t acceptedMcus() const { return acceptedMcus_; }
    /// The end of the run when no more evidence will come.
    [[nodiscard]] BlockNumber bestEnd() const;

private:
    /// A block whose seam is still to be weighed by its pixels, and the MCU at which the seam lies.
    struct Seam {
        BlockNumber block;
        uint32_t mcu;
    };

    void noteSeam(BlockNumber block, BlockScore score, uint32_t seamMcu);
    /// Compares the seams whose rows are decoded with the joins beside them, and lets the scorer forget the rows that
    /// no seam will need.
    void measureSeams();
    void leaveUndecided(double score, bool spansRow);
    void adaptThreshold(double score);
    [[nodiscard]] bool hasUndecidedRow() const;

    const JoinStatistics& statistics_;
    SHTScorer& scorer_;

    double ratio_ = 1;
    double threshold_ = JoinStatistics::kMinimumMeanScore;
    double scoreSum_ = 0;
    int64_t scoreCount_ = 0;
    double lastScore_ = 0;

    BlockNumber start_;
    BlockNumber lastAccepted_;
    uint32_t acceptedMcus_ = 0;
    uint32_t weighedMcus_ = 0;
    /// Of the blocks since the last accepted one that decoded a whole row of MCUs or more.
    double worstUndecidedSeam_ = 0;
    /// Of the blocks after the break that decoded a whole row of MCUs or more, blocks of zeros aside.
    double worstSeamAfterBreak_ = 0;
    int64_t undecidedBlocks_ = 0;
    std::optional<BlockNumber> firstScoredBlock_;
    /// Not yet measured, in the order of the blocks.
    std::vector<Seam> seamsToMeasure_;
    /// The first block whose seam proved far rougher than the joins beside it.
    std::optional<BlockNumber> foreignSeam_;
    bool foundBreak_ = false;
};

}  // namespace Reassembly
