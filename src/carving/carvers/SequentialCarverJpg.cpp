#include "carving/carvers/SequentialCarverJpg.h"

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

// T.81, table B.1.
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kFirstApplication = 0xE0;
constexpr uint8_t kLastApplication = 0xEF;
/// SOF0 to SOF2, DHT, SOF9, SOF10, DAC, RST0, DQT, DNL, DRI and COM.
constexpr uint8_t kOtherSegments[] = {0xC0, 0xC1, 0xC2, 0xC4, 0xC9, 0xCA, 0xCC, 0xD0, 0xDB, 0xDC, 0xDD, 0xFE};

constexpr size_t kMarkerSize = 2;
constexpr size_t kLengthSize = 2;

/// Every segment of a chain can be a hit, so walks without a limit would take quadratic time. No photo has as many.
constexpr int kMostSegments = 256;

}  // namespace

bool SequentialCarverJpg::configure(const Configuration& configuration) {
    const auto* hypothesisTest = dynamic_cast<const SHTConfiguration*>(&configuration);
    return hypothesisTest && test_.configure(*hypothesisTest);
}

Carve SequentialCarverJpg::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    return test_.findFragmentationPoint(window, start);
}

Carve SequentialCarverJpg::carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                            uint32_t hitOffset) {
    const io::WindowReader file(window, start);
    if (label != KeywordLabel::kJpegMarker) return failed(file);

    uint64_t lastMarker = 0;
    uint64_t offset = hitOffset;
    for (int count = 0; count < kMostSegments; ++count) {
        const ByteView segment = file.restOfBlock(offset);
        if (segment.empty()) return blockMissingAfter(file, lastMarker);
        if (segment.size() <= kMarkerSize + kLengthSize || segment.u8(0) != kMarkerPrefix) break;

        const uint8_t code = segment.u8(1);
        const bool standsAlone = code == kStartOfImage || code == kEndOfImage;
        if (!standsAlone && !isSegmentMarker(code)) break;
        lastMarker = offset;
        offset += kMarkerSize + (standsAlone ? 0 : segment.u16be(kMarkerSize));
    }
    return stoppedAt(file, lastMarker);
}

bool SequentialCarverJpg::isSegmentMarker(uint8_t code) {
    return (code >= kFirstApplication && code <= kLastApplication) || std::ranges::count(kOtherSegments, code) > 0;
}

}  // namespace Reassembly
