#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks the top-level chunks of a WAVE or AVI file and stops where the last known one begins.
class SequentialCarverRiff final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
