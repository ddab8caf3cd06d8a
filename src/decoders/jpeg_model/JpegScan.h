#pragma once

#include <optional>
#include <span>

#include "decoders/jpeg_model/JpegFrame.h"

namespace Reassembly::jpeg {

/// The highest bit at which a progressive scan may start or stop.
inline constexpr uint8_t kMaxBitPosition = 10;

/// What SOS says (T.81 B.2.3).
struct ScanHeader {
    size_t scanComponentCount = 0;
    /// Positions in the frame.
    std::array<uint8_t, kMaxComponents> scanComponents = {};
    /// The band of zigzag positions, and the bit positions of the last pass over it and of this one.
    uint8_t ss = 0;
    uint8_t se = 0;
    uint8_t ah = 0;
    uint8_t al = 0;

    [[nodiscard]] std::span<const uint8_t> componentIndexes() const {
        return {scanComponents.data(), scanComponentCount};
    }
    [[nodiscard]] bool isDcScan() const { return ss == 0; }
    [[nodiscard]] bool isRefinement() const { return ah != 0; }
};

/// The place of one block in the MCUs of a scan.
struct McuBlock {
    /// The position of its component in the frame, and in the scan.
    uint8_t component = 0;
    uint8_t scanComponent = 0;
    /// Its own position among the blocks that the component has in an MCU, and how many those are.
    uint8_t column = 0;
    uint8_t row = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    /// It lies outside the picture in the last MCU of each row, or of each column.
    bool overhangsRight = false;
    bool overhangsBottom = false;

    [[nodiscard]] bool onTopEdge() const { return row == 0; }
    [[nodiscard]] bool onBottomEdge() const { return row + 1 == rows; }
    [[nodiscard]] bool onLeftEdge() const { return column == 0; }

    /// Where it lies among all the blocks of its component, given where its MCU lies.
    [[nodiscard]] uint32_t planeColumn(uint32_t mcuColumn) const { return mcuColumn * columns + column; }
    [[nodiscard]] uint32_t planeRow(uint32_t mcuRow) const { return mcuRow * rows + row; }
};

/// How a scan divides the picture into MCUs, and an MCU into blocks (T.81 A.2).
struct JpegScan {
    uint32_t mcusPerRow = 0;
    uint32_t mcuRows = 0;
    size_t blocksInMcu = 0;
    std::array<McuBlock, kMaxBlocksInMcu> blocks;

    [[nodiscard]] uint32_t totalMcus() const { return mcusPerRow * mcuRows; }

    /// Nothing when an MCU would hold too many blocks.
    [[nodiscard]] static std::optional<JpegScan> layOut(const JpegFrame& frame, const ScanHeader& header);
};

}  // namespace Reassembly::jpeg
