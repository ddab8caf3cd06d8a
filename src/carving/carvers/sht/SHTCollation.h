#pragma once

#include <optional>

#include "carving/carvers/sht/SHTConfiguration.h"
#include "io/CarveResult.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// Finds how far a JPEG runs on in consecutive blocks, by a sequential hypothesis test: each block's seam score is
/// evidence for or against a break, and blocks stay undecided until the evidence is clear.
class SHTCollation {
public:
    /// Keeps a copy. False when the configuration is not loaded.
    bool configure(const SHTConfiguration& configuration);

    /// `EndFound` with the block that holds the end of the image, else the last block believed to be the image's.
    /// `Failure` when the test is not configured or its scorer cannot start.
    [[nodiscard]] Carve findFragmentationPoint(const io::MediaStream& window, BlockNumber start) const;

private:
    std::optional<SHTConfiguration> configuration_;
};

}  // namespace Reassembly
