#include "carving/carvers/MpegFrameHeader.h"

namespace Reassembly {
namespace {

constexpr uint32_t kSync = 0x7FF;
constexpr uint32_t kMpeg1 = 3;
constexpr uint32_t kReservedLayer = 0;

/// In Hz, by version and index; 0 is reserved.
constexpr uint32_t kSamplingRates[4][4] = {
    {11025, 12000, 8000},   // MPEG-2.5
    {},                     // reserved
    {22050, 24000, 16000},  // MPEG-2
    {44100, 48000, 32000},  // MPEG-1
};

struct Layer {
    uint32_t samplesPerFrame;
    uint32_t slotSize;      ///< A frame is a whole number of slots, and padding adds one.
    uint32_t bitrates[16];  ///< In kbit/s, by index; 0 gives no length.
};

// Layers I, II and III.
constexpr Layer kMpeg1Layers[] = {
    {384, 4, {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
    {1152, 1, {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}},
    {1152, 1, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
};
constexpr Layer kMpeg2Layers[] = {
    {384, 4, {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
    {1152, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {576, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

}  // namespace

bool MpegFrameHeader::hasSync() const {
    return field(21, 11) == kSync;
}

std::optional<uint32_t> MpegFrameHeader::frameLength() const {
    const uint32_t version = field(19, 2);
    const uint32_t layerCode = field(17, 2);  // Counts down: 3 is Layer I.
    if (layerCode == kReservedLayer) return std::nullopt;
    const Layer& layer = (version == kMpeg1 ? kMpeg1Layers : kMpeg2Layers)[3 - layerCode];

    const uint32_t bytesPerSecond = layer.bitrates[field(12, 4)] * 1000 / 8;
    const uint32_t samplingRate = kSamplingRates[version][field(10, 2)];
    if (bytesPerSecond == 0 || samplingRate == 0) return std::nullopt;

    const uint32_t slots = layer.samplesPerFrame * bytesPerSecond / samplingRate / layer.slotSize;
    const uint32_t padding = field(9, 1);
    return (slots + padding) * layer.slotSize;
}

}  // namespace Reassembly
