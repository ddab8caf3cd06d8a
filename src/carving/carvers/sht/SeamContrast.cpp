#include "carving/carvers/sht/SeamContrast.h"

#include <algorithm>
#include <cstdlib>

#include "decoders/jpeg_model/JpegImage.h"

namespace Reassembly {
namespace {

using namespace jpeg;

/// A mean difference below this, in sample levels, is as smooth as a join can be; dividing by less would make the
/// noise of a flat picture look like a seam.
constexpr double kSmoothestJoin = 0.5;

struct Roughness {
    double sum = 0;
    int64_t pairs = 0;

    [[nodiscard]] double mean() const { return pairs == 0 ? 0 : sum / static_cast<double>(pairs); }
};

/// The samples of line `y` against those of the line above it, from column `from` to column `to`.
void addJoin(const SamplePlane& plane, uint32_t y, uint32_t from, uint32_t to, Roughness& into) {
    const auto above = plane.line(y - 1);
    const auto below = plane.line(y);
    to = std::min<uint32_t>(to, static_cast<uint32_t>(std::min(above.size(), below.size())));
    for (uint32_t x = from; x < to; ++x) into.sum += std::abs(below[x] - above[x]);
    into.pairs += to > from ? to - from : 0;
}

/// The first block of a component in the MCUs of the scan.
const McuBlock* blockOf(const JpegScan& scan, size_t component) {
    const auto blocks = std::span(scan.blocks).first(scan.blocksInMcu);
    const auto found = std::ranges::find(blocks, component, &McuBlock::component);
    return found == blocks.end() ? nullptr : &*found;
}

}  // namespace

std::optional<double> seamContrast(ByteView image, uint32_t mcu) {
    JpegDecoderState state;
    uint32_t row = 0;
    uint32_t column = 0;
    // Stops once the row below the seam is whole, and keeps no more lines than the two joins need.
    const auto untilRowBelow = [&] {
        if (state.frame.progressive) return false;
        if (!state.output || !state.output->planes() || state.scan.mcusPerRow == 0) return true;
        row = mcu / state.scan.mcusPerRow;
        column = mcu % state.scan.mcusPerRow;
        for (size_t i = 0; i < state.frame.componentCount && row > 0; ++i) {
            if (const McuBlock* block = blockOf(state.scan, i)) {
                state.output->planes()->at(i).discardLinesAbove((row * block->rows - 1) * kBlockSide);
            }
        }
        return state.mcuCount < (row + 2) * state.scan.mcusPerRow;
    };
    (void)decodeJpegAll(state, image, 1, 1, untilRowBelow);
    if (!state.output || !state.output->planes() || state.frame.progressive || row == 0 ||
        row + 1 >= state.scan.mcuRows || state.mcuCount < (row + 2) * state.scan.mcusPerRow) {
        return std::nullopt;
    }

    Roughness seam;
    Roughness beside;
    for (size_t i = 0; i < state.frame.componentCount; ++i) {
        const McuBlock* block = blockOf(state.scan, i);
        if (!block) continue;
        const SamplePlane& plane = state.output->planes()->at(i);
        const uint32_t top = row * block->rows * kBlockSide;
        const uint32_t bottom = top + block->rows * kBlockSide;
        const uint32_t split = column * block->columns * kBlockSide;
        addJoin(plane, top, split, UINT32_MAX, seam);
        addJoin(plane, bottom, 0, split, seam);
        addJoin(plane, top, 0, split, beside);
        addJoin(plane, bottom, split, UINT32_MAX, beside);
    }
    if (seam.pairs == 0 || beside.pairs == 0) return std::nullopt;
    return seam.mean() / std::max(beside.mean(), kSmoothestJoin);
}

}  // namespace Reassembly
