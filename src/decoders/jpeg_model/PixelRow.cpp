#include "decoders/jpeg_model/PixelRow.h"

#include <algorithm>

#include "decoders/jpeg_model/Simd.h"
#include "utils/Arithmetic.h"

namespace Reassembly::jpeg {
namespace {

using namespace simd;

constexpr size_t kLanes = 8;
constexpr int16_t kChromaCenter = 128;

// JFIF 1.02, in 16-bit fixed point.
constexpr int32_t kRedFromCr = 91881;
constexpr int32_t kGreenFromCb = -22554;
constexpr int32_t kGreenFromCr = -46802;
constexpr int32_t kBlueFromCb = 116130;

/// What Cb and Cr add to Y for one colour, in 16-bit fixed point. A factor too large for 16 bits is split into a
/// whole multiple of the sample and a rest.
template <int32_t CbFactor, int32_t CrFactor>
Int16x8 chromaTerm(Int16x8 cb, Int16x8 cr) {
    constexpr int kFractionBits = 16;
    constexpr int32_t kHalf = 1 << (kFractionBits - 1);
    constexpr int16_t kWholeCb = (CbFactor + kHalf) >> kFractionBits;
    constexpr int16_t kWholeCr = (CrFactor + kHalf) >> kFractionBits;
    constexpr Pairs kRests = repeatPair(CbFactor - (kWholeCb << kFractionBits), CrFactor - (kWholeCr << kFractionBits));
    return cb * kWholeCb + cr * kWholeCr + narrow((multiplyAdd(zip(cb, cr), kRests) + kHalf) >> kFractionBits);
}

void storeClamped(uint8_t* bytes, Int16x8 values) {
    storeWord(bytes, Uint64x2(clampToBytes(values, values))[0]);
}

/// Writes four pixels, held in 32 bits each, as 12 bytes, and zeros into the two bytes after them.
void storeFourPixels(uint8_t* bytes, Int16x8 pixels) {
    constexpr uint64_t kPixelMask = 0xFFFFFF;
    const auto twos = Uint64x2(pixels);
    const Uint64x2 packed = (twos & kPixelMask) | (twos >> 32 << 24);
    storeWord(bytes, packed[0]);
    storeWord(bytes + 2 * PixelRow::kChannels, packed[1]);
}

}  // namespace

PixelRow::PixelRow(size_t width, uint8_t blank) : width_(width), blank_(blank) {
    channels_.fill(std::vector(roundUp(width, kLanes), blank));
}

void PixelRow::setChannel(size_t channel, std::span<const uint8_t> samples, uint32_t sampling, uint32_t maxSampling) {
    uint8_t* out = channels_[channel].data();
    const size_t covered = std::min(width_, samples.size() * maxSampling / sampling);
    if (sampling == maxSampling) {
        std::copy_n(samples.begin(), covered, out);
    } else if (2 * sampling == maxSampling) {
        for (size_t i = 0, count = ceilDiv(covered, 2); i < count; ++i) out[2 * i] = out[2 * i + 1] = samples[i];
    } else {
        for (size_t x = 0; x < covered; ++x) out[x] = samples[x * sampling / maxSampling];
    }
    std::fill(out + covered, out + width_, blank_);
}

void PixelRow::convertToRgb() {
    const std::array channels = {channels_[0].data(), channels_[1].data(), channels_[2].data()};
    for (size_t x = 0, width = width_; x < width; x += kLanes) {
        const Int16x8 y = loadBytes(channels[0] + x);
        const Int16x8 cb = loadBytes(channels[1] + x) - kChromaCenter;
        const Int16x8 cr = loadBytes(channels[2] + x) - kChromaCenter;
        storeClamped(channels[0] + x, y + chromaTerm<0, kRedFromCr>(cb, cr));
        storeClamped(channels[1] + x, y + chromaTerm<kGreenFromCb, kGreenFromCr>(cb, cr));
        storeClamped(channels[2] + x, y + chromaTerm<kBlueFromCb, 0>(cb, cr));
    }
}

void PixelRow::writeChannel(size_t channel, std::span<uint8_t> pixels) const {
    std::copy_n(channels_[channel].begin(), width_, pixels.begin());
}

void PixelRow::writePixels(ChannelOrder order, std::span<uint8_t> pixels) const {
    const std::array channels = {channels_[order[0]].data(), channels_[order[1]].data(), channels_[order[2]].data()};
    const size_t width = width_;
    size_t x = 0;
    // The vectors write a little too far, so the last pixel is always left to the plain loop.
    for (; x + kLanes < width; x += kLanes) {
        const Pairs eight =
            zip(loadBytes(channels[0] + x) | loadBytes(channels[1] + x) << 8, loadBytes(channels[2] + x));
        storeFourPixels(&pixels[x * kChannels], eight.low);
        storeFourPixels(&pixels[(x + kLanes / 2) * kChannels], eight.high);
    }
    for (; x < width; ++x) {
        for (size_t i = 0; i < kChannels; ++i) pixels[x * kChannels + i] = channels[i][x];
    }
}

}  // namespace Reassembly::jpeg
