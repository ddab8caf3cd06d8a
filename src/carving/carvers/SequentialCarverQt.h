#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks the atoms of a QuickTime file, two levels deep, and stops before the last top-level atom that it knows.
class SequentialCarverQt final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
