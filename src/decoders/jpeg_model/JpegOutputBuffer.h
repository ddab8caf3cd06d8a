#pragma once

#include <optional>
#include <vector>

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/JpegScan.h"
#include "decoders/jpeg_model/SamplePlane.h"
#include "decoders/jpeg_model/SeamMeasures.h"

namespace Reassembly::jpeg {

/// A score is the mean difference across a seam, as a share of this.
inline constexpr double kSampleRange = 256;

/// Takes the MCUs of a sequential scan, in order, and sums the sample differences across their seams.
///
/// Unless it is asked for all pixels, it computes and keeps only what later seams need: the bottom line of the last
/// row's worth of MCUs, and the last MCU. That is some kilobytes, which keeps snapshots cheap.
class JpegOutputBuffer {
public:
    /// With a reduction, all pixels are kept.
    JpegOutputBuffer(const JpegFrame& frame, const JpegScan& scan, std::optional<Reduction> keepAllPixels);

    /// Transforms and stores the next MCU. Unless `seams` is null, adds to it what the MCU contributes. Unless
    /// `keepForLater`, what only the seams of later calls would read is not kept.
    [[nodiscard]] JpegStatusCode outputMcu(const JpegFrame& frame, const McuCoefficients& blocks, JpegSeams* seams,
                                           bool keepForLater = true);

    /// Where the next MCU may be decoded. Given to `outputMcu`, it is kept for later without a copy.
    [[nodiscard]] McuCoefficients& nextMcu() { return mcus_[1 - lastMcuIndex_]; }

    /// True until the call has stored a row's worth of MCUs. No later MCU of the call adds to its seams.
    [[nodiscard]] bool isInFirstRowOfCall(const JpegSeams& seams) const;

    /// The most pairs of samples that the vertical seam of one call can have.
    [[nodiscard]] size_t pairsInRow() const { return bottomEdges_.size() * kBlockSide; }

    /// Null unless all pixels are kept.
    [[nodiscard]] SamplePlanes* planes() { return planes_ ? &*planes_ : nullptr; }

    /// An MCU's samples, block after block. A word holds one of each component, the first in its top byte; those that
    /// the planes lack are 0. Nothing for an MCU that has not come, and unless all pixels are kept.
    [[nodiscard]] std::optional<std::vector<uint32_t>> getMcuPixels(uint32_t mcu) const;
    /// The same into `out`, as far as that goes.
    void copyMcuPixels(uint32_t mcu, std::span<uint32_t> out) const;

    /// Keeps the seam between each MCU and the one above it from row `row` of MCUs on, and lets go of those above it.
    /// Rows that have passed before the first call are not kept.
    void keepSeamsFrom(uint32_t row);
    /// Keeps no more seams, as if none had been asked for.
    void forgetSeams() {
        firstKeptRow_.reset();
        keptSeams_ = {};
    }
    /// How much rougher the seam that MCU `mcu` begins is than the picture's joins beside it: the mean difference
    /// across the seam (from the MCU across the rest of its row to the row above, and below it back to the same
    /// column) as a multiple of the mean difference across the same columns one row of MCUs away. In the last row
    /// the seam runs to the end of the row, and only the row above is beside it. Nothing until the rows are whole,
    /// once they are let go, and when the seam has no row above it (two in the last row).
    ///
    /// A tail whose rows do not lie under each other, as when it comes from a picture of another width, joins its
    /// own rows as roughly as it joins the seam, and so the joins below the seam hide it. But every join of such a
    /// tail is blocky: its rows differ across it far more than the first two rows of samples below it differ. So the
    /// contrast also tells the seam's blockiness as a multiple of that of the joins one row of MCUs above it, which
    /// are all the picture's own.
    [[nodiscard]] std::optional<SeamContrast> seamContrast(uint32_t mcu) const;

private:
    struct McuPosition {
        uint32_t column = 0;
        uint32_t row = 0;
    };
    /// The first and the last row of samples of each block of an MCU, where they are read; all zeros in the blocks
    /// that pad the picture, and not set elsewhere.
    struct Edges {
        std::array<SampleRow, kMaxBlocksInMcu> top;
        std::array<SampleRow, kMaxBlocksInMcu> bottom;
        /// The second row, of blocks on the top edge, while the seams above them are kept.
        std::array<SampleRow, kMaxBlocksInMcu> second;
    };

    [[nodiscard]] bool isPadding(const McuBlock& block, McuPosition mcu) const;
    [[nodiscard]] JpegStatusCode transform(const JpegFrame& frame, const McuCoefficients& blocks, Edges& edges,
                                           bool needsTop, bool needsBottom, bool needsSecond);
    [[nodiscard]] SampleBlock samplesOf(const JpegFrame& frame, const McuCoefficients& blocks, size_t index,
                                        McuPosition mcu) const;
    void addSeamDifferences(const JpegFrame& frame, const McuCoefficients& blocks, JpegSeams& seams) const;
    void addHorizontalSeam(const JpegFrame& frame, const McuCoefficients& blocks, JpegSeams& seams) const;
    /// Adds the differences across the seam above the MCU to the call's vertical seam unless `seams` is null, and
    /// keeps them with `keep`.
    void addSeamsAbove(const Edges& edges, JpegSeams* seams, bool keep);
    void putMcu(const McuCoefficients& blocks, const Edges& edges, bool keepForLater);

    /// Sample differences across a seam, and how many pairs of samples those are.
    struct Roughness {
        int64_t sum = 0;
        int64_t pairs = 0;
        /// Of the blocks whose second row lies in the picture: the differences across the seam, those between the
        /// first two rows below it, and how many pairs each has.
        int64_t crossing = 0;
        int64_t inside = 0;
        int64_t insidePairs = 0;

        Roughness& operator+=(const Roughness& other);
        [[nodiscard]] double mean() const;
        /// The differences across the seam as a multiple of those inside the blocks below it.
        [[nodiscard]] std::optional<double> blockiness() const;
    };
    /// The seams above MCUs `from` to `to` (not included) of a row that is kept.
    [[nodiscard]] Roughness seamsAbove(uint32_t row, uint32_t from, uint32_t to) const;
    [[nodiscard]] bool isKept(uint32_t row) const;

    JpegScan scan_;
    size_t blocksOnEdge_ = 0;
    /// For each block of an MCU in the last row: whether its second row of samples is still in the picture, and not
    /// a copy of the first that fills the block.
    std::array<bool, kMaxBlocksInMcu> lastRowHasSecond_ = {};
    McuPosition next_;

    /// For each column of MCUs, the bottom edge of the latest.
    std::vector<SampleRow> bottomEdges_;
    /// The last MCU, at `lastMcuIndex_`: its right edge is wanted only once a call, so it is kept untransformed. The
    /// other is where the next one is decoded.
    std::array<McuCoefficients, 2> mcus_ = {};
    size_t lastMcuIndex_ = 0;
    McuPosition last_;
    std::optional<SamplePlanes> planes_;
    /// The seams above the MCUs from row `firstKeptRow_` on, row after row, while they are asked for.
    std::optional<uint32_t> firstKeptRow_;
    std::vector<Roughness> keptSeams_;
};

}  // namespace Reassembly::jpeg
