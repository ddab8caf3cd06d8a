#pragma once

#include "support/Bytes.h"
#include "support/cards/Album.h"

namespace Reassembly::test {

/// A FAT volume whose photos were all deleted, after which the later clusters of two in three came to hold the tail
/// of a look-alike: the same scene a few pixels away, encoded alike, cut so that it ends where the photo did. Where
/// it can, the cut is made where djpeg finds nothing wrong with the result. So each entry still points at a JPEG of
/// the size it notes, which decodes to its end. The true tails lie further on in the free space, in random order.
/// The same seed gives the same volume.
struct LookAlikeVolume {
    static constexpr int32_t kClusterSize = 4096;

    Bytes image;
    Album intact;   ///< Deleted, and left as they were.
    Album spliced;  ///< Deleted, and then given another tail.
};

[[nodiscard]] LookAlikeVolume makeLookAlikeVolume(size_t count, uint64_t seed);

}  // namespace Reassembly::test
