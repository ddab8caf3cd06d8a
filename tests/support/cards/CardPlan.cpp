/*
 * Decides how the photos of an album are cut into runs of clusters, and in what order these go
 * onto a card. planPieces takes the photos in turn: breaksOf bounds where one may break, breakUp
 * draws the breaks, and a swap or a loss within the photo follows at once. Braiding and shuffling
 * mix photos, so they wait until the plan holds them all.
 */
#include "support/cards/CardPlan.h"

#include <set>
#include <stdexcept>

#include "support/Bytes.h"
#include "support/cards/Dice.h"
#include "utils/Arithmetic.h"

namespace Reassembly::test {
namespace {

using Pieces = std::vector<Piece>;

constexpr int64_t kHeaderBytes = 68 * 1024;

/// The clusters after which a photo may break.
struct Breaks {
    int64_t earliest;
    int64_t latest;
};

Breaks breaksOf(Scatter scatter, int64_t clusters, int32_t clusterSize) {
    // The last piece needs a cluster too, hence clusters - 1. With clusters of 4096 the header's
    // limit is 17.
    if (scatter == Scatter::HeaderCut) return {1, std::min(clusters - 1, kHeaderBytes / clusterSize)};
    // A photo of 100 clusters may break after 13 to 99 of them.
    return {ceilDiv<int64_t>(clusters, 8), clusters - 1};
}

Pieces breakUp(size_t photo, int64_t clusters, size_t count, Breaks breaks, Dice& dice) {
    // The set below needs count different ends, one of which is the end of the photo. With fewer
    // to choose from, its loop would never finish.
    if (breaks.latest - breaks.earliest + 2 < static_cast<int64_t>(count)) {
        throw std::invalid_argument("a photo is too small");
    }
    // A set drops a break that is drawn twice, and sorts them: the ends 30, 60 and 100 give pieces
    // of 30, 30 and 40 clusters.
    std::set<int64_t> ends{clusters};
    while (ends.size() < count) ends.insert(dice.between(breaks.earliest, breaks.latest));

    Pieces pieces;
    int64_t first = 0;
    for (const int64_t end : ends) {
        pieces.push_back({photo, first, end - first});
        first = end;
    }
    return pieces;
}

size_t pieceCount(Scatter scatter, size_t photo, Dice& dice) {
    switch (scatter) {
        case Scatter::Contiguous: return 1;
        case Scatter::Shuffled: return dice.between<size_t>(3, 4);
        case Scatter::EveryFifth: return photo % 5 == 4 ? 2 : 1;
        case Scatter::MiddleMissing: return 3;
        default: return 2;
    }
}

/// From A1 A2 B1 B2 to A1 B1 A2 B2, with no gaps inside the braid.
void braid(Pieces& pieces) {
    // Relies on two pieces for each photo. With an odd number of photos the last one stays as it
    // is. The fourth piece of a braid keeps its gap.
    for (size_t i = 0; i + 4 <= pieces.size(); i += 4) {
        std::swap(pieces[i + 1], pieces[i + 2]);
        for (size_t j = i; j < i + 3; ++j) pieces[j].gapFollows = false;
    }
}

}  // namespace

Pieces planPieces(const Album& album, Scatter scatter, int32_t clusterSize, uint64_t seed) {
    Dice dice(seed);
    Pieces plan;
    for (size_t photo = 0; photo < album.size(); ++photo) {
        const int64_t clusters = ceilDiv<int64_t>(std::ssize(album[photo]), clusterSize);
        const Breaks breaks = breaksOf(scatter, clusters, clusterSize);
        Pieces pieces = breakUp(photo, clusters, pieceCount(scatter, photo, dice), breaks, dice);
        if (scatter == Scatter::TwoReversed) std::swap(pieces[0], pieces[1]);
        // The dropped clusters go nowhere on the card; the firstCluster of the piece after them
        // still shows the hole.
        if (scatter == Scatter::MiddleMissing) pieces.erase(pieces.begin() + 1);
        plan.insert(plan.end(), pieces.begin(), pieces.end());
    }
    if (scatter == Scatter::Braided) braid(plan);
    if (scatter == Scatter::Shuffled) dice.shuffle(plan);
    return plan;
}

}  // namespace Reassembly::test
