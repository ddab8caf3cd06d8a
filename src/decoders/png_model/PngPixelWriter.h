#pragma once

#include <span>
#include <vector>

#include "decoders/png_model/PngFormat.h"

namespace Reassembly {

/// Turns the inflated bytes of a PNG into R, G, B pixels, rows from the top. It holds two scanlines and the picture.
class PngPixelWriter {
public:
    /// True for a valid colour type and depth, and a picture that is neither empty nor too large.
    [[nodiscard]] static bool canWrite(const PngHeader& header);

    /// Needs `canWrite(header)`. This and `putDecodedBytes` throw std::bad_alloc when there is no memory.
    PngPixelWriter(const PngHeader& header, const PngPalette& palette);

    /// Takes the next bytes of the stream. False when they go on past the last scanline.
    [[nodiscard]] bool putDecodedBytes(ByteView bytes);
    [[nodiscard]] bool putDecodedByte(uint8_t byte) { return putDecodedBytes(std::span(&byte, 1)); }

    /// The picture, black wherever nothing was written. The writer is spent.
    [[nodiscard]] std::vector<uint8_t> takePixels();

private:
    /// The pixels that one pass carries (ISO/IEC 15948, 8.2).
    struct Pass {
        uint32_t firstColumn;
        uint32_t firstRow;
        uint32_t columnStep;
        uint32_t rowStep;
    };

    void startPass();
    void finishScanline();
    void writeScanline(ByteView samples);
    void writePixel(ByteView samples, size_t column, uint8_t* rgb) const;

    PngHeader header_;
    PngPalette palette_;
    std::vector<uint8_t> rgb_;

    std::span<const Pass> passes_;  ///< The current pass, and those to come.
    uint32_t columns_ = 0;          ///< Of the current pass.
    uint32_t y_ = 0;                ///< The picture's row that the current scanline belongs to.
    size_t lineBytes_ = 0;          ///< With the filter-type byte.
    std::vector<uint8_t> current_;
    std::vector<uint8_t> previous_;  ///< Unfiltered; empty before the first scanline of a pass.
};

}  // namespace Reassembly
