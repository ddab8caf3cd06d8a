#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Checks a BMP header, and never goes beyond the start block: only a picture that fits there is complete. A larger
/// one gets its size from the header later, when carved records are sized.
class SequentialCarverBmp final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
