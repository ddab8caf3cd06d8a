#pragma once

#include "decoders/jpeg_model/JpegBlock.h"

// The integer inverse DCT of Loeffler, Ligtenberg and Moschytz, with 13 fraction bits.

namespace Reassembly::jpeg {

/// A quantisation table, made ready for the inverse DCT.
struct Dequantizer {
    Dequantizer() = default;
    explicit Dequantizer(const QuantTable& table);

    QuantTable latchedQuant = {};
    /// The same, cut down to what 16-bit arithmetic can take. A block that the cut would affect is not given to it.
    CoefficientBlock capped = {};
};

/// False when a sample lies so far out of range that no encoder can have made the block.
[[nodiscard]] bool inverseDct(const Dequantizer& dequant, const CoefficientBlock& block, SampleBlock& samples);

/// The same test alone, which for nearly every block of a photograph takes no transform at all.
[[nodiscard]] bool isInRange(const Dequantizer& dequant, const CoefficientBlock& block);

/// The same test, and of the first, the last and the second row of samples those that are not null, at a fraction of
/// the cost.
[[nodiscard]] bool inverseDctEdges(const Dequantizer& dequant, const CoefficientBlock& block, SampleRow* top,
                                   SampleRow* bottom, SampleRow* second = nullptr);

}  // namespace Reassembly::jpeg
