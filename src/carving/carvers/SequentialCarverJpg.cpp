#include "carving/carvers/SequentialCarverJpg.h"

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/Outcomes.h"
#include "decoders/jpeg_model/Marker.h"

namespace Reassembly {
namespace {

using namespace jpeg;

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
        if (segment.size() <= kMarkerSize + kLengthFieldSize || segment.u8(0) != kMarkerPrefix) break;

        const uint8_t code = segment.u8(1);
        const bool standsAlone = Marker{code} == Marker::Soi || Marker{code} == Marker::Eoi;
        if (!standsAlone && !isSegmentMarker(code)) break;
        lastMarker = offset;
        offset += kMarkerSize + (standsAlone ? 0 : segment.u16be(kMarkerSize));
    }
    return stoppedAt(file, lastMarker);
}

bool SequentialCarverJpg::isSegmentMarker(uint8_t code) {
    using enum Marker;
    const Marker marker{code};
    return isSof(marker) || isAncillary(marker) || std::ranges::count(std::array{Dht, Dqt, Dri, Dnl, Rst0}, marker) > 0;
}

}  // namespace Reassembly
