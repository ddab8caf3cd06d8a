#pragma once

#include <optional>
#include <vector>

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/PixelRow.h"
#include "decoders/jpeg_model/SamplePlane.h"
#include "decoders/shared/ImageBuffer.h"

namespace Reassembly::jpeg {

/// Turns the sample planes of a frame into pixels, from the top down and as the samples come. It discards the
/// samples that it has used, so that a picture is never in memory twice.
class ImagePainter {
public:
    /// Nothing when there is no memory for the pixels.
    [[nodiscard]] static std::optional<ImagePainter> create(const JpegFrame& frame, JpegColorSpace colorSpace,
                                                            Reduction reduction, PixelKind kind);

    /// Paints the next rows, for as long as all their samples have come.
    void paintCompleteRows(SamplePlanes& planes);
    /// Paints the rest, blank where samples are missing, and hands the pixels over.
    [[nodiscard]] bool finish(SamplePlanes& planes, ImageBuffer& image);

private:
    ImagePainter(const JpegFrame& frame, JpegColorSpace colorSpace, Reduction reduction, PixelKind kind);

    /// The line of a component's plane from which the next row takes its samples.
    [[nodiscard]] uint32_t nextLineOf(size_t component) const;
    [[nodiscard]] bool nextRowIsComplete(const SamplePlanes& planes) const;
    void paintNextRow(SamplePlanes& planes);

    JpegFrame frame_;
    JpegColorSpace colorSpace_;
    PixelKind kind_;
    uint32_t width_;
    uint32_t height_;
    size_t channels_;
    PixelRow row_;
    std::vector<uint8_t> pixels_;
    uint32_t nextRow_ = 0;
};

}  // namespace Reassembly::jpeg
