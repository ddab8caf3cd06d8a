#include "decoders/jpeg_model/JpegOutputBuffer.h"

#include <algorithm>

#include "decoders/jpeg_model/Simd.h"

namespace Reassembly::jpeg {
namespace {

int32_t sumOfDifferences(const SampleRow& a, const SampleRow& b) {
    return static_cast<int32_t>(simd::sumOfAbsoluteDifferences(a.data(), b.data()));
}

SampleRow columnOf(const SampleBlock& samples, size_t x) {
    SampleRow column;
    std::ranges::transform(samples, column.begin(), [x](const SampleRow& row) { return row[x]; });
    return column;
}

}  // namespace

JpegOutputBuffer::JpegOutputBuffer(const JpegFrame& frame, const JpegScan& scan, std::optional<Reduction> keepAllPixels)
    : scan_(scan),
      blocksOnEdge_(std::ranges::count_if(std::span(scan.blocks).first(scan.blocksInMcu), &McuBlock::onTopEdge)),
      bottomEdges_(scan.mcusPerRow * blocksOnEdge_) {
    if (keepAllPixels) planes_ = makeSamplePlanes(frame, *keepAllPixels);
    for (size_t i = 0; i < scan.blocksInMcu; ++i) {
        const McuBlock& block = scan.blocks[i];
        const uint32_t componentRows =
            ceilDiv(frame.height * frame.components[block.component].vSampling, frame.maxVSampling);
        const uint32_t firstRow = ((scan.mcuRows - 1) * block.rows + block.row) * kBlockSide;
        lastRowHasSecond_[i] = firstRow + 1 < componentRows;
    }
}

// A call's seams read only the top edges of its first row's worth of MCUs, and the bottom edges and the last MCU that
// earlier calls kept. Nearly every block is in range without a transform, so the edges that nobody reads are skipped.
JpegStatusCode JpegOutputBuffer::outputMcu(const JpegFrame& frame, const McuCoefficients& blocks, JpegSeams* seams,
                                           bool keepForLater) {
    // The seams that are kept need the top edges of every MCU, and the bottom edges of the row above them.
    const bool keepsSeam = firstKeptRow_ && next_.row >= *firstKeptRow_;
    keepForLater |= firstKeptRow_.has_value();
    const bool addsVerticalSeam = next_.row > 0 && seams && isInFirstRowOfCall(*seams);
    const bool needsTop = next_.row > 0 && (keepsSeam || addsVerticalSeam);
    Edges edges;
    if (const auto code = transform(frame, blocks, edges, needsTop, keepForLater, keepsSeam);
        code != JpegStatusCode::Running) {
        return code;
    }
    if (addsVerticalSeam || keepsSeam) addSeamsAbove(edges, addsVerticalSeam ? seams : nullptr, keepsSeam);
    if (seams) addSeamDifferences(frame, blocks, *seams);
    putMcu(blocks, edges, keepForLater);
    return JpegStatusCode::Running;
}

bool JpegOutputBuffer::isInFirstRowOfCall(const JpegSeams& seams) const {
    return static_cast<uint32_t>(seams.componentPuts[scan_.blocks[0].component]) < scan_.mcusPerRow;
}

std::optional<std::vector<uint32_t>> JpegOutputBuffer::getMcuPixels(uint32_t mcu) const {
    if (!planes_ || mcu >= next_.row * scan_.mcusPerRow + next_.column) return std::nullopt;
    std::vector<uint32_t> words;
    for (const McuBlock& block : std::span(scan_.blocks).first(scan_.blocksInMcu)) {
        const std::vector<uint8_t> samples = (*planes_)[block.component].getBlock(
            block.planeColumn(mcu % scan_.mcusPerRow), block.planeRow(mcu / scan_.mcusPerRow));
        const size_t first = (block.row * block.columns + block.column) * samples.size();
        const size_t shift = 8 * (kMaxComponents - 1 - block.component);
        words.resize(std::max(words.size(), first + samples.size()));
        for (size_t i = 0; i < samples.size(); ++i) words[first + i] |= uint32_t{samples[i]} << shift;
    }
    return words;
}

void JpegOutputBuffer::copyMcuPixels(uint32_t mcu, std::span<uint32_t> out) const {
    if (const auto words = getMcuPixels(mcu))
        std::copy_n(words->begin(), std::min(words->size(), out.size()), out.begin());
}

// Such a block is neither transformed nor tested, and counts in a seam as all zeros. Those below the picture are
// spared only in the very last MCU.
bool JpegOutputBuffer::isPadding(const McuBlock& block, McuPosition mcu) const {
    return mcu.column + 1 == scan_.mcusPerRow &&
           (block.overhangsRight || (block.overhangsBottom && mcu.row + 1 == scan_.mcuRows));
}

JpegStatusCode JpegOutputBuffer::transform(const JpegFrame& frame, const McuCoefficients& blocks, Edges& edges,
                                           bool needsTop, bool needsBottom, bool needsSecond) {
    for (size_t i = 0; i < scan_.blocksInMcu; ++i) {
        const McuBlock& block = scan_.blocks[i];
        if (isPadding(block, next_)) {
            edges.top[i] = {};
            edges.bottom[i] = {};
            edges.second[i] = {};
            continue;
        }
        const Dequantizer& dequant = frame.components[block.component].dequant;
        if (!planes_) {
            SampleRow* top = needsTop && block.onTopEdge() ? &edges.top[i] : nullptr;
            SampleRow* bottom = needsBottom && block.onBottomEdge() ? &edges.bottom[i] : nullptr;
            SampleRow* second = needsSecond && top ? &edges.second[i] : nullptr;
            const bool isSound = top || bottom ? inverseDctEdges(dequant, blocks[i], top, bottom, second)
                                               : isInRange(dequant, blocks[i]);
            if (!isSound) return JpegStatusCode::SampleOutOfRange;
            continue;
        }

        SampleBlock samples;
        if (!inverseDct(dequant, blocks[i], samples)) return JpegStatusCode::SampleOutOfRange;
        if (!(*planes_)[block.component].putBlock(block.planeColumn(next_.column), block.planeRow(next_.row),
                                                  samples)) {
            return JpegStatusCode::OutputRefused;
        }
        edges.top[i] = samples.front();
        edges.second[i] = samples[1];
        edges.bottom[i] = samples.back();
    }
    return JpegStatusCode::Running;
}

void JpegOutputBuffer::addSeamDifferences(const JpegFrame& frame, const McuCoefficients& blocks,
                                          JpegSeams& seams) const {
    const auto earlierInCall = static_cast<uint32_t>(seams.componentPuts[scan_.blocks[0].component]);
    const bool hasPredecessor = next_.column > 0 || next_.row > 0;
    if (earlierInCall == 0 && hasPredecessor) addHorizontalSeam(frame, blocks, seams);

    for (const McuBlock& block : std::span(scan_.blocks).first(scan_.blocksInMcu)) {
        if (block.onTopEdge() && block.onLeftEdge()) ++seams.componentPuts[block.component];
    }
}

// The MCU before counts as the left neighbour even when it ended the row above.
void JpegOutputBuffer::addHorizontalSeam(const JpegFrame& frame, const McuCoefficients& blocks,
                                         JpegSeams& seams) const {
    for (size_t i = 0; i < scan_.blocksInMcu; ++i) {
        if (!scan_.blocks[i].onLeftEdge()) continue;
        const SampleBlock left = samplesOf(frame, mcus_[lastMcuIndex_], i + scan_.blocks[i].columns - 1, last_);
        const SampleBlock right = samplesOf(frame, blocks, i, next_);
        seams.horizontalSeamSum += sumOfDifferences(columnOf(left, kBlockSide - 1), columnOf(right, 0));
        seams.horizontalSeamPairs += kBlockSide;
    }
}

SampleBlock JpegOutputBuffer::samplesOf(const JpegFrame& frame, const McuCoefficients& blocks, size_t index,
                                        McuPosition mcu) const {
    const McuBlock& block = scan_.blocks[index];
    SampleBlock samples;
    if (isPadding(block, mcu) || !inverseDct(frame.components[block.component].dequant, blocks[index], samples))
        return {};
    return samples;
}

// The call's vertical seam and the kept one take the same differences, but only the call's counts the blocks that pad
// the picture, as rows of zeros.
void JpegOutputBuffer::addSeamsAbove(const Edges& edges, JpegSeams* seams, bool keep) {
    int32_t vertical = 0;
    Roughness seam;
    size_t above = next_.column * blocksOnEdge_;
    for (size_t i = 0; i < scan_.blocksInMcu && next_.row > 0; ++i) {
        if (!scan_.blocks[i].onTopEdge()) continue;
        const int32_t crossing = sumOfDifferences(bottomEdges_[above++], edges.top[i]);
        vertical += crossing;
        if (!keep || isPadding(scan_.blocks[i], next_)) continue;
        seam.sum += crossing;
        seam.pairs += kBlockSide;
        if (next_.row + 1 < scan_.mcuRows || lastRowHasSecond_[i]) {
            seam.crossing += crossing;
            seam.inside += sumOfDifferences(edges.top[i], edges.second[i]);
            seam.insidePairs += kBlockSide;
        }
    }
    if (seams) {
        seams->verticalSeamSum += vertical;
        seams->verticalSeamPairs += static_cast<int32_t>(blocksOnEdge_ * kBlockSide);
    }
    if (keep) keptSeams_.push_back(seam);
}

void JpegOutputBuffer::keepSeamsFrom(uint32_t row) {
    if (!firstKeptRow_) {
        firstKeptRow_ = std::max(row, next_.row + (next_.column > 0 ? 1 : 0));
        return;
    }
    if (row <= *firstKeptRow_) return;
    const size_t dropped = std::min<size_t>(keptSeams_.size(), size_t{row - *firstKeptRow_} * scan_.mcusPerRow);
    keptSeams_.erase(keptSeams_.begin(), keptSeams_.begin() + static_cast<ptrdiff_t>(dropped));
    firstKeptRow_ = row;
}

bool JpegOutputBuffer::isKept(uint32_t row) const {
    return firstKeptRow_ && row >= *firstKeptRow_ &&
           keptSeams_.size() >= size_t{row - *firstKeptRow_ + 1} * scan_.mcusPerRow;
}

JpegOutputBuffer::Roughness JpegOutputBuffer::seamsAbove(uint32_t row, uint32_t from, uint32_t to) const {
    Roughness sum;
    const size_t first = size_t{row - *firstKeptRow_} * scan_.mcusPerRow;
    for (uint32_t column = from; column < to; ++column) sum += keptSeams_[first + column];
    return sum;
}

JpegOutputBuffer::Roughness& JpegOutputBuffer::Roughness::operator+=(const Roughness& other) {
    sum += other.sum;
    pairs += other.pairs;
    crossing += other.crossing;
    inside += other.inside;
    insidePairs += other.insidePairs;
    return *this;
}

std::optional<double> JpegOutputBuffer::Roughness::blockiness() const {
    if (insidePairs == 0) return std::nullopt;
    // As flat as samples can be, so that the noise of a flat picture does not pass for blocks.
    constexpr double kFlattest = 1.0;
    return static_cast<double>(crossing) /
           std::max(static_cast<double>(inside), kFlattest * static_cast<double>(insidePairs));
}

double JpegOutputBuffer::Roughness::mean() const {
    return pairs == 0 ? 0 : static_cast<double>(sum) / static_cast<double>(pairs);
}

std::optional<SeamContrast> JpegOutputBuffer::seamContrast(uint32_t mcu) const {
    const uint32_t perRow = scan_.mcusPerRow;
    if (perRow == 0) return std::nullopt;
    const uint32_t row = mcu / perRow;
    const uint32_t column = mcu % perRow;
    const uint32_t rows = scan_.mcuRows;
    const bool lastRow = row + 1 == rows;
    if (row == 0 || row >= rows || (lastRow && row < 2)) return std::nullopt;
    // In the last row, the seam runs only from the MCU to the end of the row, and the same columns one row above
    // are all there is beside it.
    const uint32_t before = lastRow ? row - 1 : row;
    if (!isKept(before) || !isKept(before + 1)) return std::nullopt;
    Roughness seam = seamsAbove(row, column, perRow);
    Roughness beside;
    if (lastRow) {
        beside = seamsAbove(row - 1, column, perRow);
    } else {
        seam += seamsAbove(row + 1, 0, column);
        beside = seamsAbove(row, 0, column);
        beside += seamsAbove(row + 1, column, perRow);
    }
    if (seam.pairs == 0 || beside.pairs == 0) return std::nullopt;
    // A mean difference below half a sample level is as smooth as a join can be; dividing by less would make the
    // noise of a flat picture look like a seam.
    constexpr double kSmoothestJoin = 0.5;
    SeamContrast contrast{.roughness = seam.mean() / std::max(beside.mean(), kSmoothestJoin),
                          .blockiness = {},
                          .rowsBelow = rows - 1 - row,
                          .width = lastRow ? perRow - column : perRow};

    Roughness above = beside;
    if (!lastRow) {
        above = isKept(row - 1) ? seamsAbove(row - 1, column, perRow) : Roughness{};
        above += seamsAbove(row, 0, column);
    }
    const auto blockiness = seam.blockiness();
    const auto usual = above.blockiness();
    // A picture's own joins are about as blocky as its insides, and where they are smoother still, a little more
    // blockiness is no sign.
    if (blockiness && usual) contrast.blockiness = *blockiness / std::max(*usual, 1.0);
    return contrast;
}

void JpegOutputBuffer::putMcu(const McuCoefficients& blocks, const Edges& edges, bool keepForLater) {
    if (keepForLater) {
        size_t slot = next_.column * blocksOnEdge_;
        for (size_t i = 0; i < scan_.blocksInMcu; ++i) {
            if (scan_.blocks[i].onBottomEdge()) bottomEdges_[slot++] = edges.bottom[i];
        }
        McuCoefficients& kept = nextMcu();
        if (&blocks != &kept) std::copy_n(blocks.begin(), scan_.blocksInMcu, kept.begin());
        lastMcuIndex_ = 1 - lastMcuIndex_;
    }

    last_ = next_;
    if (++next_.column == scan_.mcusPerRow) next_ = {.column = 0, .row = next_.row + 1};
}

}  // namespace Reassembly::jpeg
