#pragma once

#include <set>
#include <span>
#include <unordered_set>

#include "carving/collation/Bin.h"

namespace Reassembly {

/// True when at least one block lies between the end of `first` and the start of `second`.
[[nodiscard]] inline bool isGapBetween(const Fragment& first, const Fragment& second) {
    return second.blockRange().first() - first.blockRange().last() > 1;
}

/// The fragments of a window that no path has taken yet. Borrows them.
class FragmentPool {
public:
    /// In the order of the medium, with one entry for each distance.
    using Set = std::set<const Fragment*, DistanceLess>;

    /// Fills the three sets anew. False when there is no JPEG bin.
    bool collectFragments(const BinSet& bins);

    /// What may continue a path: the fragments and footers of the JPEG bin.
    [[nodiscard]] const Set& distanceSet() const { return distanceSet_; }
    /// Where a piece is most likely to begin: just after a header, a footer or a path, and at the start of a run.
    [[nodiscard]] const Set& nearSet() const { return nearSet_; }
    /// What a piece may consist of: the distance set, and the single blocks that were taken for something else.
    [[nodiscard]] const Set& fullSet() const { return fullSet_; }

    /// Whether the fragment begins with a block of plain text, which no picture's image data is. Such runs come into
    /// the JPEG bin where it is the only bin open for them, though no photograph continues there; before the image
    /// data they may still be a header's XMP packet.
    [[nodiscard]] bool beginsWithText(const Fragment& fragment) const { return textFragments_.contains(&fragment); }

    /// Puts the next few fragments after this one into the near set.
    void addNearSuccessors(const Fragment& fragment);
    /// Takes what a path has gained out of all three sets.
    void removePathFragments(std::span<const Fragment* const> taken);

private:
    void buildNearSet(const Bin& jpegBin);

    Set distanceSet_;
    Set nearSet_;
    Set fullSet_;
    std::unordered_set<const Fragment*> textFragments_;
};

}  // namespace Reassembly
