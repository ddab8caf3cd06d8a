/*
 * Stores a progressive image's blocks by component and position, so that scans which each bring
 * part of a block find it again. Every block has a 64-bit mask of its nonzero AC positions; its
 * coefficients are stored beside the mask only when all pixels are kept, and otherwise one scratch
 * block stands in for them. `putMcuCoefficients` recomputes the masks, but whoever writes through
 * the pointers from `locateMcuBlocks` has to keep them in step, since `countBlankBlocks` reads
 * nothing else.
 */
#include "decoders/jpeg_model/JpegPOutputBuffer.h"

#include <algorithm>

namespace Reassembly::jpeg {
namespace {

// Bit 0 stays clear, as the loop leaves out the DC coefficient. Nonzero values at zigzag positions
// 1 and 5 alone give 2 + 32 = 34.
uint64_t nonZeroPositions(const CoefficientBlock& block) {
    uint64_t positions = 0;
    for (size_t k = 1; k < kBlockSize; ++k) positions |= uint64_t{block[kNaturalOrder[k]] != 0} << k;
    return positions;
}

}  // namespace

// Interleaved scans code whole MCUs, so each plane is padded to them.
JpegPOutputBuffer::JpegPOutputBuffer(const JpegFrame& frame, bool keepAllPixels)
    : componentCount_(frame.componentCount), keepAllPixels_(keepAllPixels) {
    for (size_t i = 0; i < frame.componentCount; ++i) {
        const size_t paddedHeight = frame.totalMcuRows() * frame.components[i].vSampling;
        const size_t paddedWidth = frame.mcusPerRow() * frame.components[i].hSampling;
        // At 3 MCUs a row and a horizontal sampling of 2, the plane is 6 blocks wide even if the
        // picture fills only 5.
        planes_[i].nonZero = {paddedHeight, paddedWidth};
        if (keepAllPixels) planes_[i].blocks = {paddedHeight, paddedWidth};
    }
}

// The bounds are checked here because `MemBuffer` indexes its rows and columns unchecked.
inline bool JpegPOutputBuffer::locateBlock(Plane& plane, uint32_t column, uint32_t row, BlockRef& block) {
    if (row >= plane.nonZero.rows()) {
        diagnose("decoders/jpeg_model/JpegPOutputBuffer:133: exceeded last row?");
        return false;
    }
    if (column >= plane.nonZero.columns()) {
        diagnose("decoders/jpeg_model/JpegPOutputBuffer:148: exceeded last column?");
        return false;
    }
    // Without kept pixels, all blocks of an MCU share the one scratch block, so nothing in it
    // outlasts the next block's use.
    block = {.coefficients = keepAllPixels_ ? plane.blocks.writableElement(row, column) : &scratch_,
             .nonZero = plane.nonZero.writableElement(row, column)};
    return block.coefficients && block.nonZero;
}

// With 10 MCUs a row, MCU 23 lies in column 3 of row 2. On failure, the entries before the failing
// one are already filled.
bool JpegPOutputBuffer::locateMcuBlocks(const JpegScan& scan, uint32_t mcu, McuBlocks& blocks) {
    const uint32_t mcuColumn = mcu % scan.mcusPerRow;
    const uint32_t mcuRow = mcu / scan.mcusPerRow;
    for (size_t i = 0; i < scan.blocksInMcu; ++i) {
        const McuBlock& place = scan.blocks[i];
        if (!locateBlock(planes_[place.component], place.planeColumn(mcuColumn), place.planeRow(mcuRow), blocks[i])) {
            return false;
        }
    }
    return true;
}

bool JpegPOutputBuffer::getMcuCoefficients(const JpegScan& scan, uint32_t mcu, McuCoefficients& coefficients) {
    McuBlocks stored;
    // The flag is tested first, so that scratch contents are never handed out as coefficients.
    // Even this read gives untouched rows their memory.
    if (!keepAllPixels_ || !locateMcuBlocks(scan, mcu, stored)) return false;
    for (size_t i = 0; i < scan.blocksInMcu; ++i) coefficients[i] = *stored[i].coefficients;
    return true;
}

bool JpegPOutputBuffer::putMcuCoefficients(const JpegScan& scan, uint32_t mcu, const McuCoefficients& coefficients) {
    McuBlocks stored;
    // All blocks are located before the first is written, so a failure leaves the stored
    // coefficients as they were.
    if (!keepAllPixels_ || !locateMcuBlocks(scan, mcu, stored)) return false;
    for (size_t i = 0; i < scan.blocksInMcu; ++i) {
        *stored[i].coefficients = coefficients[i];
        *stored[i].nonZero = nonZeroPositions(coefficients[i]);
    }
    return true;
}

const MemBuffer<CoefficientBlock>* JpegPOutputBuffer::getCoefficientPlane(size_t component) const {
    return keepAllPixels_ && component < componentCount_ ? &planes_[component].blocks : nullptr;
}

uint32_t JpegPOutputBuffer::countBlankBlocks(size_t component, uint32_t column, uint32_t row, uint64_t band,
                                             uint32_t limit) const {
    const MemBuffer<uint64_t>& nonZero = planes_[component].nonZero;
    // Widened to `size_t` so that a large `limit` cannot wrap the sum around and pass the check.
    if (row >= nonZero.rows() || size_t{column} + limit > nonZero.columns()) return 0;
    // A row that was never written is all zeros, so the whole run is blank.
    if (nonZero.row(row).empty()) return limit;

    const auto masks = nonZero.row(row).subspan(column, limit);
    // Masks 0, 0, 4 with band 4 give 2. If none matches, the end iterator makes the count `limit`.
    const auto firstUsed = std::ranges::find_if(masks, [band](uint64_t mask) { return (mask & band) != 0; });
    return static_cast<uint32_t>(firstUsed - masks.begin());
}

bool JpegPOutputBuffer::transformMcuRow(const JpegFrame& frame, uint32_t mcuRow, SamplePlanes& planes) const {
    constexpr CoefficientBlock kBlank = {};
    for (size_t i = 0; i < frame.componentCount; ++i) {
        const auto* plane = getCoefficientPlane(i);
        if (!plane) return false;
        const Component& component = frame.components[i];
        const uint32_t columns = frame.widthInBlocks(i);
        // Stops at the picture's own height, not the padded one: with a vertical sampling of 2 and
        // 5 rows of blocks, MCU row 2 yields only block row 4.
        const uint32_t endRow = std::min((mcuRow + 1) * component.vSampling, frame.heightInBlocks(i));
        for (uint32_t row = mcuRow * component.vSampling; row < endRow; ++row) {
            const auto blocks = plane->row(row);
            for (uint32_t column = 0; column < columns; ++column) {
                SampleBlock samples;
                // An unwritten row is an empty span that must not be indexed, so blank
                // coefficients are transformed in its place.
                if (!inverseDct(component.dequant, blocks.empty() ? kBlank : blocks[column], samples)) return false;
                if (!planes[i].putBlock(column, row, samples)) return false;
            }
        }
    }
    return true;
}

}  // namespace Reassembly::jpeg
