/*
 * Lays out a scan's MCU as a flat list of blocks, component by component in scan order and row by
 * row within each, and notes which blocks fall outside the picture at its right and bottom ends.
 */
#include "decoders/jpeg_model/JpegScan.h"

namespace Reassembly::jpeg {

std::optional<JpegScan> JpegScan::layOut(const JpegFrame& frame, const ScanHeader& header) {
    // A component that has a scan to itself is coded block by block, whatever its sampling.
    const bool interleaved = header.scanComponentCount > 1;
    JpegScan scan;
    scan.mcusPerRow = interleaved ? frame.mcusPerRow() : frame.widthInBlocks(header.scanComponents[0]);
    scan.mcuRows = interleaved ? frame.totalMcuRows() : frame.heightInBlocks(header.scanComponents[0]);

    for (uint8_t scanComponent = 0; scanComponent < header.scanComponentCount; ++scanComponent) {
        const uint8_t component = header.scanComponents[scanComponent];
        const uint8_t columns = interleaved ? frame.components[component].hSampling : 1;
        const uint8_t rows = interleaved ? frame.components[component].vSampling : 1;
        // Tested before the loops below append anything, so `blocksInMcu` cannot run past the end
        // of `blocks`.
        if (scan.blocksInMcu + columns * rows > kMaxBlocksInMcu) return std::nullopt;

        for (uint8_t row = 0; row < rows; ++row) {
            for (uint8_t column = 0; column < columns; ++column) {
                // With 3 MCUs a row, 2 columns each and a component 5 blocks wide, the last MCU
                // covers columns 4 and 5, and the block in column 5 overhangs.
                scan.blocks[scan.blocksInMcu++] = {
                    .component = component,
                    .scanComponent = scanComponent,
                    .column = column,
                    .row = row,
                    .columns = columns,
                    .rows = rows,
                    .overhangsRight = (scan.mcusPerRow - 1) * columns + column >= frame.widthInBlocks(component),
                    .overhangsBottom = (scan.mcuRows - 1) * rows + row >= frame.heightInBlocks(component)};
            }
        }
    }
    return scan;
}

}  // namespace Reassembly::jpeg
