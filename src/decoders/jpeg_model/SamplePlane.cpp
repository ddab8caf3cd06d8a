/*
 * Keeps the decoded samples of a component in rows of blocks, thinned out by the reduction. Blocks
 * are put from left to right, and the count per row tells how much of its lines can be read.
 * Discarding a row sets that count to 0, so its lines read as empty.
 */
#include "decoders/jpeg_model/SamplePlane.h"

#include <algorithm>
#include <cstring>

#include "utils/ByteView.h"

namespace Reassembly::jpeg {

// The reduction must be valid: a factor of 0 would divide by zero. `samples_` is sized from the
// members declared before it, so their order matters.
SamplePlane::SamplePlane(const JpegFrame& frame, size_t component, Reduction reduction)
    : reduction_(reduction),
      outCols_(kBlockSide / reduction.x),
      outRows_(kBlockSide / reduction.y),
      widthInBlocks_(frame.widthInBlocks(component)),
      samples_(frame.heightInBlocks(component), widthInBlocks_ * outCols_ * outRows_),
      blocksInRow_(samples_.rows()) {}

bool SamplePlane::putBlock(uint32_t column, uint32_t row, const SampleBlock& samples) {
    if (column >= widthInBlocks_ || row >= samples_.rows()) return true;
    const std::span<uint8_t> lines = samples_.writableRow(row);
    if (lines.empty()) return false;

    // With 10 blocks in a row and a reduction of 2 by 2, a line has 40 samples, and block 3 begins
    // at sample 12 of each of its 4 lines.
    const size_t stride = widthInBlocks_ * outCols_;
    const auto [stepX, stepY] = reduction_;
    uint8_t* line = &lines[column * outCols_];
    for (size_t y = 0, offset = 0; y < kBlockSide; y += stepY, offset += stride) {
        if (stepX == 1) {
            std::memcpy(line + offset, samples[y].data(), kBlockSide);
        } else {
            for (size_t x = 0, to = offset; x < kBlockSide; x += stepX) line[to++] = samples[y][x];
        }
    }
    blocksInRow_[row] = column + 1;
    return true;
}

std::vector<uint8_t> SamplePlane::getBlock(uint32_t column, uint32_t row) const {
    std::vector<uint8_t> samples(outCols_ * outRows_);
    for (uint32_t y = 0; y < outRows_; ++y) {
        std::ranges::copy(ByteView(line(row * outRows_ + y)).slice(column * outCols_, outCols_),
                          &samples[y * outCols_]);
    }
    return samples;
}

std::span<const uint8_t> SamplePlane::line(uint32_t y) const {
    const uint32_t row = y / outRows_;
    // Checked before the row is touched, since its memory may have been released.
    if (row >= samples_.rows() || blocksInRow_[row] == 0) return {};
    return samples_.row(row).subspan(y % outRows_ * widthInBlocks_ * outCols_, blocksInRow_[row] * outCols_);
}

void SamplePlane::discardLinesAbove(uint32_t y) {
    for (; rowsDiscarded_ < std::min<size_t>(y / outRows_, samples_.rows()); ++rowsDiscarded_) {
        samples_.releaseRow(rowsDiscarded_);
        blocksInRow_[rowsDiscarded_] = 0;
    }
}

SamplePlanes makeSamplePlanes(const JpegFrame& frame, Reduction reduction) {
    SamplePlanes planes;
    for (size_t i = 0; i < frame.componentCount; ++i) planes[i] = SamplePlane(frame, i, reduction);
    return planes;
}

}  // namespace Reassembly::jpeg
