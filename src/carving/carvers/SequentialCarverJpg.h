#pragma once

#include "carving/carvers/SequentialCarver.h"
#include "carving/carvers/sht/SHTCollation.h"

namespace Reassembly {

/// Finds how far a JPEG runs before it ends or foreign data breaks in.
class SequentialCarverJpg final : public SequentialCarver {
public:
    /// Copies an `SHTConfiguration`, whose scorer must outlive the carver. False when its tables are not loaded.
    bool configure(const Configuration& configuration) override;

    /// Decodes block after block under the hypothesis test.
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;

    /// Follows the marker segments from the hit on. Fails for any label but `KeywordLabel::kJpegMarker`.
    [[nodiscard]] Carve carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                         uint32_t hitOffset) override;

    /// True for the marker codes that a chain of segments may go on with. Start of scan is not one of them.
    [[nodiscard]] static bool isSegmentMarker(uint8_t code);

private:
    SHTCollation test_;
};

}  // namespace Reassembly
