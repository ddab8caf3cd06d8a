#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks MPEG audio frames until one is not valid. The format marks no end, so none is ever found.
class SequentialCarverMp3 final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
