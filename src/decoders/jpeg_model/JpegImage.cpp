#include "decoders/jpeg_model/JpegImage.h"

#include <algorithm>

#include "decoders/jpeg_model/JpegDecoder.h"
#include "decoders/jpeg_model/PixelRow.h"
#include "decoders/shared/BmpUtils.h"

namespace Reassembly {
namespace {

using namespace jpeg;

constexpr uint8_t kMidGray = 128;

int32_t bytesPerPixel(PixelKind kind) {
    return kind == PixelKind::Gray ? 1 : PixelRow::kChannels;
}

bool convertsToRgb(PixelKind kind, JpegColorSpace colorSpace) {
    return colorSpace == JpegColorSpace::YCbCr && (kind == PixelKind::Bmp || kind == PixelKind::Rgb);
}

// CMYK and YCCK are not converted: their first three components come out as they are stored.
PixelRow::ChannelOrder channelOrder(PixelKind kind, JpegColorSpace colorSpace) {
    using enum JpegColorSpace;
    if (colorSpace == GrayScale && (kind == PixelKind::Bmp || kind == PixelKind::Rgb)) return {0, 0, 0};
    if (kind == PixelKind::Bmp && (colorSpace == YCbCr || colorSpace == Rgb || colorSpace == Rgba)) return {2, 1, 0};
    return {0, 1, 2};
}

/// The pixels of `image`, whose kind and dimensions are set.
std::optional<std::vector<uint8_t>> paint(const ImageBuffer& image, const JpegDecoderState& state,
                                          const SamplePlanes& planes) {
    const bool isBmp = image.kind == PixelKind::Bmp;
    const size_t rowSize = size_t{image.width} * bytesPerPixel(image.kind);
    auto memory = isBmp ? BmpUtils::Create(image.width, image.height, BmpUtils::kTrueColorBits)
                        : allocateBytes(uint64_t{rowSize} * image.height);
    if (!memory) return std::nullopt;

    const JpegFrame& frame = state.frame;
    const size_t channels = std::min<size_t>(frame.componentCount, bytesPerPixel(image.kind));
    PixelRow row(image.width, isBmp ? kMidGray : 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (size_t i = 0; i < channels; ++i) {
            const Component& component = frame.components[i];
            row.setChannel(i, planes[i].line(y * component.vSampling / frame.maxVSampling), component.hSampling,
                           frame.maxHSampling);
        }
        if (convertsToRgb(image.kind, state.colorSpace)) row.convertToRgb();

        const auto pixels = isBmp ? BmpUtils::GetRow(*memory, y) : std::span(*memory).subspan(y * rowSize, rowSize);
        if (image.kind == PixelKind::Gray) {
            row.writeChannel(0, pixels);
        } else {
            row.writePixels(channelOrder(image.kind, state.colorSpace), pixels);
        }
    }
    return memory;
}

bool fillImage(ImageBuffer& image, const JpegDecoderState& state, const SamplePlanes& planes, Reduction reduction) {
    ImageBuffer filled(image.type, image.index, image.kind);
    filled.width = ceilDiv(state.frame.width, reduction.x);
    filled.height = ceilDiv(state.frame.height, reduction.y);
    filled.bitsPerPixel = 8 * bytesPerPixel(image.kind);
    auto memory = paint(filled, state, planes);
    if (!memory || !filled.adoptData(std::move(*memory))) return false;
    image = std::move(filled);
    return true;
}

}  // namespace

bool decodeJpegAll(JpegDecoderState& state, ByteView data, int scaleX, int scaleY) {
    if (!Reduction{.x = scaleX, .y = scaleY}.isValid()) return false;
    JpegDecodeStatus status = {.options = {.scaleX = scaleX, .scaleY = scaleY, .keepAllPixels = true, .noScore = true}};
    return decodeJpegBuffer(state, data, status) && !isError(status.status);
}

bool decodeJpegImage(ImageBuffer& image, ByteView data, int scaleX, int scaleY) {
    JpegDecodeStatus header;
    JpegDecoderState state;
    if (!parseJpegHeader(data, header) || !decodeJpegAll(state, data, scaleX, scaleY)) return false;

    const Reduction reduction = {.x = scaleX, .y = scaleY};
    if (state.progressiveOutput) {
        const auto planes = state.progressiveOutput->transform(state.frame, reduction);
        state.progressiveOutput.reset();
        return planes && fillImage(image, state, *planes, reduction);
    }
    return state.output && state.mcuCount > 0 && fillImage(image, state, *state.output->planes(), reduction);
}

}  // namespace Reassembly
