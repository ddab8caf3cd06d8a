#pragma once

#include "decoders/jpeg_model/JpegScan.h"
#include "decoders/jpeg_model/MemBuffer.h"
#include "decoders/jpeg_model/SamplePlane.h"

namespace Reassembly::jpeg {

/// The coefficients of a progressive image, which its scans fill in bit by bit.
///
/// One bit of input can claim a whole block. So unless it is asked for all pixels, it keeps only which coefficients
/// are not 0, in a sixteenth of the memory: that is all it takes to follow the later scans (T.81 G.1.2.3).
class JpegPOutputBuffer {
public:
    /// A stored block. Its members have no defaults, so that a list of them costs nothing to make.
    struct BlockRef {
        /// Unless all pixels are kept, a scratch block of no meaning.
        CoefficientBlock* coefficients;
        /// Bit k is set when the AC coefficient at zigzag position k is not 0.
        uint64_t* nonZero;
    };
    using McuBlocks = std::array<BlockRef, kMaxBlocksInMcu>;

    JpegPOutputBuffer(const JpegFrame& frame, bool keepAllPixels);

    /// Fills the first `scan.blocksInMcu` of `blocks`. False when one lies outside the frame or there is no memory.
    [[nodiscard]] bool locateMcuBlocks(const JpegScan& scan, uint32_t mcu, McuBlocks& blocks);
    /// Copy all the blocks of an MCU out and in. False as above, and when the coefficients are not kept.
    [[nodiscard]] bool getMcuCoefficients(const JpegScan& scan, uint32_t mcu, McuCoefficients& coefficients);
    [[nodiscard]] bool putMcuCoefficients(const JpegScan& scan, uint32_t mcu, const McuCoefficients& coefficients);

    /// The blocks of a component, padded to whole MCUs. Null beyond the frame's, and when they are not kept.
    [[nodiscard]] const MemBuffer<CoefficientBlock>* getCoefficientPlane(size_t component) const;

    /// How many blocks from the given one on have only zeros in `band`. Counts up to `limit`, in one row.
    [[nodiscard]] uint32_t countBlankBlocks(size_t component, uint32_t column, uint32_t row, uint64_t band,
                                            uint32_t limit) const;

    /// Turns what the scans so far have brought for one row of MCUs into samples. `frame` is the one that the buffer
    /// was made for. False when the coefficients are not kept, a block is out of range or there is no memory.
    [[nodiscard]] bool transformMcuRow(const JpegFrame& frame, uint32_t mcuRow, SamplePlanes& planes) const;

private:
    struct Plane {
        MemBuffer<CoefficientBlock> blocks;
        MemBuffer<uint64_t> nonZero;
    };

    [[nodiscard]] bool locateBlock(Plane& plane, uint32_t column, uint32_t row, BlockRef& block);

    size_t componentCount_;
    bool keepAllPixels_;
    std::array<Plane, kMaxComponents> planes_;
    CoefficientBlock scratch_ = {};
};

}  // namespace Reassembly::jpeg
