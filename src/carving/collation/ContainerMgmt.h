#pragma once

#include <optional>
#include <vector>

#include "carving/collation/Bin.h"
#include "carving/reassembly/ExclusionList.h"

namespace Reassembly {

/// Finds the bins and records of a collation engine by id.
///
/// Borrows the engine's sets and remembers no answer, so it never returns a record that has been erased. A set that
/// has not been bound counts as empty.
class ContainerMgmt {
public:
    /// Creates the two exclusion lists, both empty. Always true.
    bool init();
    void releaseExclusionLists();
    /// Null before `init` and after `releaseExclusionLists`.
    [[nodiscard]] ExclusionList* pathExclusionList() { return pathExclusions_ ? &*pathExclusions_ : nullptr; }
    [[nodiscard]] ExclusionList* sequenceExclusionList() {
        return sequenceExclusions_ ? &*sequenceExclusions_ : nullptr;
    }

    void setBins(const BinSet& bins) { bins_ = &bins; }
    void setHeaders(const HeaderSet& headers) { headers_ = &headers; }
    void setFragments(const FragmentSet& fragments) { fragments_ = &fragments; }
    void setFooters(const FooterSet& footers) { footers_ = &footers; }

    /// Each gives null when there is none. Only a missing bin is reported.
    [[nodiscard]] const Bin* findBin(BinId bin) const;
    [[nodiscard]] const Footer* findFooter(BlockNumber footer) const;
    [[nodiscard]] const Header* findHeaderInBin(BlockNumber header, BinId bin) const;

    /// In the order in which the bins were made.
    [[nodiscard]] std::vector<BinId> getBinIDs() const;
    /// In the order of the headers' distances.
    [[nodiscard]] std::vector<BlockNumber> getHeaderIDsFromBin(BinId bin) const;

private:
    const BinSet* bins_ = nullptr;
    const HeaderSet* headers_ = nullptr;
    const FragmentSet* fragments_ = nullptr;
    const FooterSet* footers_ = nullptr;
    std::optional<PathExclusionList> pathExclusions_;
    std::optional<SequenceExclusionList> sequenceExclusions_;
};

}  // namespace Reassembly
