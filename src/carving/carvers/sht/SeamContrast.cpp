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
    uint32_t rows = 0;
    // The row below the seam, where the picture has one.
    const auto mcusNeeded = [&] { return std::min(row + 2, rows) * state.scan.mcusPerRow; };
    // Stops once the rows that the joins need are whole, and keeps no lines above them.
    const auto untilRowBelow = [&] {
        if (state.frame.progressive) return false;
        if (!state.output || !state.output->planes() || state.scan.mcusPerRow == 0) return true;
        row = mcu / state.scan.mcusPerRow;
        column = mcu % state.scan.mcusPerRow;
        rows = state.scan.mcuRows;
        for (size_t i = 0; i < state.frame.componentCount && row > 1; ++i) {
            if (const McuBlock* block = blockOf(state.scan, i)) {
                state.output->planes()->at(i).discardLinesAbove(((row - 1) * block->rows - 1) * kBlockSide);
            }
        }
        return state.mcuCount < mcusNeeded();
    };
    (void)decodeJpegAll(state, image, 1, 1, untilRowBelow);
    if (!state.output || !state.output->planes() || state.frame.progressive || row == 0 || row >= rows ||
        state.mcuCount < mcusNeeded()) {
        return std::nullopt;
    }

    // In the last row, the seam runs only from the MCU to the end of the row, and the same columns one row above
    // are all there is beside it.
    const bool lastRow = row + 1 == rows;
    if (lastRow && row < 2) return std::nullopt;
    Roughness seam;
    Roughness beside;
    for (size_t i = 0; i < state.frame.componentCount; ++i) {
        const McuBlock* block = blockOf(state.scan, i);
        if (!block) continue;
        const SamplePlane& plane = state.output->planes()->at(i);
        const uint32_t height = block->rows * kBlockSide;
        const uint32_t top = row * height;
        const uint32_t split = column * block->columns * kBlockSide;
        addJoin(plane, top, split, UINT32_MAX, seam);
        if (lastRow) {
            addJoin(plane, top - height, split, UINT32_MAX, beside);
            continue;
        }
        addJoin(plane, top + height, 0, split, seam);
        addJoin(plane, top, 0, split, beside);
        addJoin(plane, top + height, split, UINT32_MAX, beside);
    }
    if (seam.pairs == 0 || beside.pairs == 0) return std::nullopt;
    return seam.mean() / std::max(beside.mean(), kSmoothestJoin);
}

}  // namespace Reassembly
