#pragma once

#include "decoders/shared/ImageBuffer.h"

namespace Reassembly {

/// Makes previews: a BMP of a given size from a BMP, JPEG or PNG.
class ImageScaler {
public:
    /// The size of the largest preview, and of the largest picture worth scaling.
    static constexpr uint64_t kMostPixels = 100'000'000;

    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;

        [[nodiscard]] uint64_t pixels() const { return uint64_t{width} * height; }
        friend bool operator==(Size, Size) = default;
    };

    /// Gives `destination`, whose type is BMP, a picture of its own. One side of `wanted` may be 0. A failure leaves
    /// `destination` as it was.
    [[nodiscard]] static bool scale(const ImageBuffer& source, Size wanted, ImageBuffer& destination);

    /// `wanted`, with a side of 0 replaced by what keeps the source's proportions, one pixel at least. Nothing when
    /// both sides are 0, the source is empty or the result too large.
    [[nodiscard]] static std::optional<Size> computeTargetSize(Size source, Size wanted);

    /// The largest of the JPEG decoder's reductions (8, 4, 2, 1) that does not exceed `ratio`.
    [[nodiscard]] static int32_t getReductionFactor(double ratio);
};

}  // namespace Reassembly
