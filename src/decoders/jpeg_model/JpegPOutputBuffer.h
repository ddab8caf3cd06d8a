#pragma once

#include <optional>

#include "decoders/jpeg_model/JpegScan.h"
#include "decoders/jpeg_model/MemBuffer.h"
#include "decoders/jpeg_model/SamplePlane.h"

namespace Reassembly::jpeg {

/// The coefficients of a progressive image, which its scans fill in bit by bit.
class JpegPOutputBuffer {
public:
    /// A stored block.
    struct BlockRef {
        CoefficientBlock* coefficients = nullptr;
        /// Bit k is set when the AC coefficient at zigzag position k is not 0.
        uint64_t* nonZero = nullptr;
    };

    explicit JpegPOutputBuffer(const JpegFrame& frame);

    /// One block of the MCU in the given column and row. Nothing when it lies outside the frame or there is no memory.
    [[nodiscard]] std::optional<BlockRef> locateBlock(const McuBlock& block, uint32_t mcuColumn, uint32_t mcuRow);

    /// How many blocks from the given one on have only zeros in `band`. Counts up to `limit`, in one row.
    [[nodiscard]] uint32_t countBlankBlocks(size_t component, uint32_t column, uint32_t row, uint64_t band,
                                            uint32_t limit) const;

    /// Turns what the scans so far have brought for one row of MCUs into samples. `frame` is the one that the buffer
    /// was made for. False when a block is out of range or there is no memory.
    [[nodiscard]] bool transformMcuRow(const JpegFrame& frame, uint32_t mcuRow, SamplePlanes& planes) const;

private:
    struct Plane {
        MemBuffer<CoefficientBlock> blocks;
        MemBuffer<uint64_t> nonZero;
    };

    std::array<Plane, kMaxComponents> planes_;
};

}  // namespace Reassembly::jpeg
