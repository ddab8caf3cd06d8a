#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Reassembly::jpeg {

/// One row of a picture on its way from samples to pixels: three channels, each with a sample for every pixel.
class PixelRow {
public:
    static constexpr size_t kChannels = 3;
    /// Which channel goes into each byte of a pixel.
    using ChannelOrder = std::array<size_t, kChannels>;

    /// `blank` stands in for samples that are missing.
    PixelRow(size_t width, uint8_t blank);

    /// Stretches a component's samples, of which there are `sampling` for every `maxSampling` pixels.
    void setChannel(size_t channel, std::span<const uint8_t> samples, uint32_t sampling, uint32_t maxSampling);
    /// Y, Cb, Cr become R, G, B (JFIF 1.02). All three channels must have been set since the last time.
    void convertToRgb();

    /// One byte a pixel.
    void writeChannel(size_t channel, std::span<uint8_t> pixels) const;
    /// Three bytes a pixel.
    void writePixels(ChannelOrder order, std::span<uint8_t> pixels) const;

private:
    size_t width_;
    uint8_t blank_;
    /// Padded to whole vectors.
    std::array<std::vector<uint8_t>, kChannels> channels_;
};

}  // namespace Reassembly::jpeg
