/*
 * Answers lookups by id from the sets that the engine has bound, and holds the exclusion lists
 * between `init` and `releaseExclusionLists`. Bins are searched one by one, and the lookups within
 * a bin go through `findBin`, so an unknown bin is diagnosed there whichever method asked. The id
 * lists are copies, empty when there is nothing to list.
 */
#include "carving/collation/ContainerMgmt.h"

#include "utils/Diagnostics.h"

namespace Reassembly {

bool ContainerMgmt::init() {
    pathExclusions_.emplace();
    sequenceExclusions_.emplace();
    return true;
}

void ContainerMgmt::releaseExclusionLists() {
    pathExclusions_.reset();
    sequenceExclusions_.reset();
}

const Bin* ContainerMgmt::findBin(BinId bin) const {
    if (bins_) {
        const auto found = std::ranges::find(*bins_, bin, &Bin::id);
        if (found != bins_->end()) return *found;
    }
    diagnose("_ERROR_ Bin was not found in ContainerMgmt: ", bin);
    return nullptr;
}

const Footer* ContainerMgmt::findFooter(BlockNumber footer) const {
    return footers_ ? footers_->findById(footer) : nullptr;
}

const Header* ContainerMgmt::findHeaderInBin(BlockNumber header, BinId bin) const {
    // A header missing from a known bin gives null without a message; an unknown bin adds two
    // messages to that of `findBin`.
    if (const Bin* found = findBin(bin)) return found->headers().findById(header);
    diagnose("_ERROR_ fragment: ", header, " not found in findHeaderInBin");
    diagnose("Reason cause BIN was not found: Bin ID: ", bin);
    return nullptr;
}

std::vector<BinId> ContainerMgmt::getBinIDs() const {
    std::vector<BinId> ids;
    if (bins_) {
        for (const Bin* bin : *bins_) ids.push_back(bin->id());
    }
    return ids;
}

std::vector<BlockNumber> ContainerMgmt::getHeaderIDsFromBin(BinId bin) const {
    std::vector<BlockNumber> ids;
    if (const Bin* found = findBin(bin)) {
        for (const Header* header : found->headers()) ids.push_back(header->id());
    }
    return ids;
}

}  // namespace Reassembly
