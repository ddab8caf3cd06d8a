#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Stops at the PE signature of a Windows program. A block that is missing for good is a failure.
class SequentialCarverExe final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
