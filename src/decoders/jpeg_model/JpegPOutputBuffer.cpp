#include "decoders/jpeg_model/JpegPOutputBuffer.h"

#include <algorithm>

namespace Reassembly::jpeg {

// Interleaved scans code whole MCUs, so each plane is padded to them.
JpegPOutputBuffer::JpegPOutputBuffer(const JpegFrame& frame) {
    for (size_t i = 0; i < frame.componentCount; ++i) {
        const size_t rows = frame.mcuRows() * frame.components[i].vSampling;
        const size_t columns = frame.mcusPerRow() * frame.components[i].hSampling;
        planes_[i] = {.blocks = {rows, columns}, .nonZero = {rows, columns}};
    }
}

std::optional<JpegPOutputBuffer::BlockRef> JpegPOutputBuffer::locateBlock(const McuBlock& block, uint32_t mcuColumn,
                                                                          uint32_t mcuRow) {
    Plane& plane = planes_[block.component];
    const uint32_t row = block.planeRow(mcuRow);
    const uint32_t column = block.planeColumn(mcuColumn);
    if (row >= plane.blocks.rows()) {
        diagnose("decoders/jpeg_model/JpegPOutputBuffer:133: exceeded last row?");
        return std::nullopt;
    }
    if (column >= plane.blocks.columns()) {
        diagnose("decoders/jpeg_model/JpegPOutputBuffer:148: exceeded last column?");
        return std::nullopt;
    }

    const auto blocks = plane.blocks.writableRow(row);
    const auto nonZero = plane.nonZero.writableRow(row);
    if (blocks.empty() || nonZero.empty()) return std::nullopt;
    return BlockRef{.coefficients = &blocks[column], .nonZero = &nonZero[column]};
}

uint32_t JpegPOutputBuffer::countBlankBlocks(size_t component, uint32_t column, uint32_t row, uint64_t band,
                                             uint32_t limit) const {
    const MemBuffer<uint64_t>& nonZero = planes_[component].nonZero;
    if (row >= nonZero.rows() || size_t{column} + limit > nonZero.columns()) return 0;
    if (nonZero.row(row).empty()) return limit;

    const auto masks = nonZero.row(row).subspan(column, limit);
    const auto firstUsed = std::ranges::find_if(masks, [band](uint64_t mask) { return (mask & band) != 0; });
    return static_cast<uint32_t>(firstUsed - masks.begin());
}

bool JpegPOutputBuffer::transformMcuRow(const JpegFrame& frame, uint32_t mcuRow, SamplePlanes& planes) const {
    constexpr CoefficientBlock kBlank = {};
    for (size_t i = 0; i < frame.componentCount; ++i) {
        const Component& component = frame.components[i];
        const uint32_t columns = frame.widthInBlocks(i);
        const uint32_t endRow = std::min((mcuRow + 1) * component.vSampling, frame.heightInBlocks(i));
        for (uint32_t row = mcuRow * component.vSampling; row < endRow; ++row) {
            const auto blocks = planes_[i].blocks.row(row);
            for (uint32_t column = 0; column < columns; ++column) {
                SampleBlock samples;
                if (!inverseDct(component.dequant, blocks.empty() ? kBlank : blocks[column], samples)) return false;
                if (!planes[i].putBlock(column, row, samples)) return false;
            }
        }
    }
    return true;
}

}  // namespace Reassembly::jpeg
