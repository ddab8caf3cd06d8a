#pragma once

#include "carving/carvers/SequentialCarver.h"

namespace Reassembly {

/// Walks the blocks of a GIF to its trailer, and on through any GIF that follows at once. Fails without a signature or
/// a screen size. A broken file ends before the item in which the walk stopped.
class SequentialCarverGif final : public SequentialCarver {
public:
    [[nodiscard]] Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) override;
};

}  // namespace Reassembly
