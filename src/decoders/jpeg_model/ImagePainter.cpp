/*
 * Paints a frame from the top down into one pixel buffer. `create` allocates the buffer,
 * `paintCompleteRows` can run repeatedly while the planes fill, and `finish` comes last, because
 * it gives the buffer away. They share `nextRow_`, which only moves forward. For a row, the
 * samples are gathered in `row_`, converted if need be and written out, after which the planes may
 * drop the lines above those still needed.
 */
#include "decoders/jpeg_model/ImagePainter.h"

#include <algorithm>

#include "decoders/shared/BmpUtils.h"

namespace Reassembly::jpeg {
namespace {

size_t bytesPerPixel(PixelKind kind) {
    return kind == PixelKind::Gray ? 1 : PixelRow::kChannels;
}

bool wantsRgb(PixelKind kind) {
    return kind == PixelKind::Bmp || kind == PixelKind::Rgb;
}

// CMYK and YCCK are not converted: their first three components come out as they are stored.
PixelRow::ChannelOrder channelOrder(PixelKind kind, JpegColorSpace colorSpace) {
    using enum JpegColorSpace;
    // The single component is repeated in all three channels.
    if (wantsRgb(kind) && colorSpace == GrayScale) return {0, 0, 0};
    // A BMP stores blue first, so red and blue change places.
    if (kind == PixelKind::Bmp && (colorSpace == YCbCr || colorSpace == Rgb || colorSpace == Rgba)) return {2, 1, 0};
    return {0, 1, 2};
}

}  // namespace

// Members are initialised in the order of their declaration, so `width_` must stay declared before
// `row_`, which is built from it. Sizes round up: 1001 columns reduced by 2 give 501.
ImagePainter::ImagePainter(const JpegFrame& frame, JpegColorSpace colorSpace, Reduction reduction, PixelKind kind)
    : frame_(frame),
      colorSpace_(colorSpace),
      kind_(kind),
      width_(ceilDiv(frame.width, reduction.x)),
      height_(ceilDiv(frame.height, reduction.y)),
      channels_(std::min(frame.componentCount, bytesPerPixel(kind))),
      row_(width_, kind == PixelKind::Bmp ? BmpUtils::kMidGray : 0) {}

std::optional<ImagePainter> ImagePainter::create(const JpegFrame& frame, JpegColorSpace colorSpace, Reduction reduction,
                                                 PixelKind kind) {
    ImagePainter painter(frame, colorSpace, reduction, kind);
    // The other kinds compute their size in 64 bits, since width times height can exceed 32.
    auto pixels = kind == PixelKind::Bmp
                      ? BmpUtils::Create(painter.width_, painter.height_, BmpUtils::kTrueColorBits)
                      : allocateBytes(uint64_t{painter.width_} * painter.height_ * bytesPerPixel(kind));
    if (!pixels) return std::nullopt;
    painter.pixels_ = std::move(*pixels);
    return painter;
}

void ImagePainter::paintCompleteRows(SamplePlanes& planes) {
    while (nextRow_ < height_ && nextRowIsComplete(planes)) paintNextRow(planes);
}

bool ImagePainter::finish(SamplePlanes& planes, ImageBuffer& image) {
    while (nextRow_ < height_) paintNextRow(planes);
    // The dimensions are set only after the image has taken the pixels, so a failure leaves them
    // as they were.
    if (!image.adoptData(std::move(pixels_))) return false;
    image.width = width_;
    image.height = height_;
    image.bitsPerPixel = static_cast<int32_t>(8 * bytesPerPixel(kind_));
    return true;
}

uint32_t ImagePainter::nextLineOf(size_t component) const {
    return nextRow_ * frame_.components[component].vSampling / frame_.maxVSampling;
}

bool ImagePainter::nextRowIsComplete(const SamplePlanes& planes) const {
    // Looks only at components that are painted; the fourth one of a CMYK frame cannot hold a row
    // back.
    for (size_t i = 0; i < channels_; ++i) {
        if (!planes[i].isComplete(nextLineOf(i))) return false;
    }
    return true;
}

void ImagePainter::paintNextRow(SamplePlanes& planes) {
    for (size_t i = 0; i < channels_; ++i) {
        row_.setChannel(i, planes[i].line(nextLineOf(i)), frame_.components[i].hSampling, frame_.maxHSampling);
    }
    if (wantsRgb(kind_) && colorSpace_ == JpegColorSpace::YCbCr) row_.convertToRgb();

    const size_t rowSize = width_ * bytesPerPixel(kind_);
    const auto pixels = kind_ == PixelKind::Bmp ? BmpUtils::GetRow(pixels_, nextRow_)
                                                : std::span(pixels_).subspan(nextRow_ * rowSize, rowSize);
    if (kind_ == PixelKind::Gray) {
        row_.writeChannel(0, pixels);
    } else {
        row_.writePixels(channelOrder(kind_, colorSpace_), pixels);
    }

    ++nextRow_;
    // Runs over all components, not just the painted ones, or the samples of the others would pile
    // up.
    for (size_t i = 0; i < frame_.componentCount; ++i) planes[i].discardLinesAbove(nextLineOf(i));
}

}  // namespace Reassembly::jpeg
