#include "carving/reassembly/FragmentPool.h"

#include <algorithm>

#include "carving/classify/HeuristicsMgmt.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr int kNearSuccessors = 4;
/// As the classifier counts language: letters, blanks, line ends, commas and full stops.
constexpr double kLeastLanguagePercent = 67;

/// Entropy-coded data of a picture spreads over all byte values; even a flat region is coded as a few repeated
/// patterns, with high bytes or zeros among them. A whole block of printable characters that reads as language is
/// text.
bool isTextBlock(ByteView bytes) {
    const auto isPrintable = [](uint8_t byte) {
        return (byte >= 0x20 && byte < 0x7F) || (byte >= 0x09 && byte <= 0x0D);
    };
    return !bytes.empty() && std::ranges::all_of(bytes, isPrintable) &&
           HeuristicsMgmt::languagePercent(HeuristicsMgmt::computeHistogram(bytes)) >= kLeastLanguagePercent;
}

template <class Record>
void addSingleBlocks(const RecordSet<Record>& records, FragmentPool::Set& set) {
    for (const Fragment* record : records) {
        if (record->blockCount() == 1) set.insert(record);
    }
}

}  // namespace

bool FragmentPool::collectFragments(const BinSet& bins) {
    *this = {};
    const Bin* jpegBin = nullptr;
    for (const Bin* bin : bins) {
        if (bin->type() == FileType::Jpeg) {
            jpegBin = bin;
        } else {
            addSingleBlocks(bin->fragments(), fullSet_);
            addSingleBlocks(bin->footers(), fullSet_);
        }
    }
    if (!jpegBin) {
        diagnose("_ERROR_ No Jpeg Bin found");
        fullSet_.clear();
        return false;
    }

    distanceSet_.insert(jpegBin->fragments().begin(), jpegBin->fragments().end());
    distanceSet_.insert(jpegBin->footers().begin(), jpegBin->footers().end());
    fullSet_.insert(distanceSet_.begin(), distanceSet_.end());
    for (const Fragment* fragment : distanceSet_) {
        if (!fragment->blocks().empty() && isTextBlock(fragment->blocks().front()->buffer())) {
            textFragments_.insert(fragment);
        }
    }
    buildNearSet(*jpegBin);
    return true;
}

void FragmentPool::buildNearSet(const Bin& jpegBin) {
    for (const Header* header : jpegBin.headers()) addNearSuccessors(*header);
    for (const Footer* footer : jpegBin.footers()) addNearSuccessors(*footer);

    const Fragment* previous = nullptr;
    for (const Fragment* fragment : fullSet_) {
        if (!previous || isGapBetween(*previous, *fragment)) nearSet_.insert(fragment);
        previous = fragment;
    }
}

void FragmentPool::addNearSuccessors(const Fragment& fragment) {
    auto next = distanceSet_.lower_bound(&fragment);
    if (next != distanceSet_.end() && (*next)->id() == fragment.id()) ++next;
    for (int i = 0; i < kNearSuccessors && next != distanceSet_.end(); ++i) nearSet_.insert(*next++);
}

void FragmentPool::removePathFragments(std::span<const Fragment* const> taken) {
    for (const Fragment* fragment : taken) {
        distanceSet_.erase(fragment);
        nearSet_.erase(fragment);
        fullSet_.erase(fragment);
    }
}

}  // namespace Reassembly
