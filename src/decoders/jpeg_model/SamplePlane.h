#pragma once

#include "decoders/jpeg_model/JpegFrame.h"
#include "decoders/jpeg_model/MemBuffer.h"

namespace Reassembly::jpeg {

/// Every `x`-th sample of every `y`-th line is kept.
struct Reduction {
    int x = 1;
    int y = 1;

    [[nodiscard]] bool isValid() const { return dividesBlock(x) && dividesBlock(y); }

private:
    static bool dividesBlock(int factor) { return factor > 0 && kBlockSide % factor == 0; }
};

/// The samples of one component of a frame, at the component's own resolution or a reduction of it.
class SamplePlane {
public:
    SamplePlane() = default;
    SamplePlane(const JpegFrame& frame, size_t component, Reduction reduction);

    /// The blocks of a row come from left to right; those outside the picture are ignored. False without memory.
    [[nodiscard]] bool putBlock(uint32_t column, uint32_t row, const SampleBlock& samples);
    /// The samples that are kept of a block, line by line. Zeros for one that is not there.
    [[nodiscard]] std::vector<uint8_t> getBlock(uint32_t column, uint32_t row) const;

    /// A line of samples, as far as blocks have come for it.
    [[nodiscard]] std::span<const uint8_t> line(uint32_t y) const;
    [[nodiscard]] bool isComplete(uint32_t y) const { return line(y).size() == widthInBlocks_ * outCols_; }
    /// Frees the rows of blocks that end above line `y`.
    void discardLinesAbove(uint32_t y);

private:
    Reduction reduction_;
    /// Samples kept of each block.
    uint32_t outCols_ = kBlockSide;
    uint32_t outRows_ = kBlockSide;
    uint32_t widthInBlocks_ = 0;
    /// One row holds all the lines of a row of blocks.
    MemBuffer<uint8_t> samples_;
    std::vector<uint32_t> blocksInRow_;
    size_t rowsDiscarded_ = 0;
};

using SamplePlanes = std::array<SamplePlane, kMaxComponents>;

[[nodiscard]] SamplePlanes makeSamplePlanes(const JpegFrame& frame, Reduction reduction);

}  // namespace Reassembly::jpeg
