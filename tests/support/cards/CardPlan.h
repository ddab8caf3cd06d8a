#pragma once

#include <vector>

#include "support/cards/Album.h"

namespace Reassembly::test {

/// How the photos lie on a card. Foreign data fills the gaps.
enum class Scatter {
    Contiguous,
    TwoInOrder,     ///< A1 gap A2
    TwoReversed,    ///< A2 gap A1
    Braided,        ///< A1 B1 A2 B2
    Shuffled,       ///< Three or four pieces each, all over the card.
    EveryFifth,     ///< Contiguous, but every fifth photo as `TwoInOrder`.
    MiddleMissing,  ///< A1 gap A3
    HeaderCut,      ///< A1 gap A2, broken within the first 68 KB, where cameras write their metadata.
};

/// Consecutive clusters of one photo, counted from the photo's first.
struct Piece {
    size_t photo;
    int64_t firstCluster;
    int64_t clusters;
    bool gapFollows = true;
};

/// Breaks the photos at random cluster boundaries after their first eighth (`HeaderCut`: within their first 68 KB), and
/// returns the pieces in the order in which they are to lie. Throws when a photo has too few clusters.
[[nodiscard]] std::vector<Piece> planPieces(const Album& album, Scatter scatter, int32_t clusterSize, uint64_t seed);

}  // namespace Reassembly::test
