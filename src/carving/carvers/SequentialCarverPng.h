#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks the chunks of a PNG to IEND, checking the CRC of each. A broken file ends before the chunk whose CRC failed,
/// or else before the last sound one.
class SequentialCarverPng final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
