/*
 * Keeps what earlier trials learnt at the end of a path, so that a later search of the same path
 * can look it up. `TrialMemo` hands a `Trials` out with `take`, the search reads and adds to it,
 * and `put` settles it and stores it again under the path's runs of blocks. Lookups are binary
 * searches over the settled front of each array, so new entries stay unseen until `settle` has
 * run. A running count of items bounds the memory, and entries with the lowest keys go first.
 */
#include "carving/reassembly/TrialMemo.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace Reassembly {
namespace {

/// About 64 MB; enough for every header of a window full of broken ones to be searched again at no cost.
constexpr size_t kMostItems = 4'000'000;
/// About half as much.
constexpr size_t kMostDecoders = 512;
// Counted for a path even when nothing is known of it, so that empty entries also reach the limit.
// `take`, `put` and the eviction must use the same figure, or the count drifts.
constexpr size_t kItemsForTheEntry = 4;

}  // namespace

std::optional<double> Trials::find(const Scores& scores, size_t settled, BlockNumber id) {
    const auto end = scores.begin() + static_cast<ptrdiff_t>(settled);
    const auto known = std::lower_bound(scores.begin(), end, id,
                                        [](const auto& entry, BlockNumber wanted) { return entry.first < wanted; });
    if (known == end || known->first != id) return std::nullopt;
    return known->second;
}

void Trials::settle(Scores& scores, size_t& settled) {
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(scores.begin() + static_cast<ptrdiff_t>(settled), scores.end(), byId);
    // Both halves are sorted by now, as the merge requires. It is stable, so of two entries with
    // one id the older stays in front, where `find` meets it.
    std::inplace_merge(scores.begin(), scores.begin() + static_cast<ptrdiff_t>(settled), scores.end(), byId);
    settled = scores.size();
}

std::optional<double> Trials::scoreOf(BlockNumber id) const {
    return find(scores_, settledScores_, id);
}

std::optional<double> Trials::pendingScoreOf(BlockNumber id) const {
    return find(pending_, settledPending_, id);
}

bool Trials::isMisfit(BlockNumber block) const {
    return certain_.contains(block) || doubtful_.contains(block);
}

void Trials::addMisfit(const io::BlockRange& blocks, double above) {
    if (!blocks.isValid()) return;
    if (above == std::numeric_limits<double>::infinity()) {
        certain_.add(blocks);
    } else {
        doubtful_.add(blocks);
        misfitsAbove_ = std::min(misfitsAbove_, above);
    }
}

void Trials::forgetDoubts() {
    // Scores learnt since the last settling become findable here too, not just when the trials are
    // put back.
    settle();
    doubtful_ = {};
    misfitsAbove_ = 1;
}

void Trials::settle() {
    settle(scores_, settledScores_);
    settle(pending_, settledPending_);
    doubtful_.settle();
    certain_.settle();
}

bool Trials::Misfits::contains(BlockNumber block) const {
    const auto settled = ranges_.begin() + static_cast<ptrdiff_t>(settled_);
    const auto after =
        std::upper_bound(ranges_.begin(), settled, block,
                         [](BlockNumber wanted, const io::BlockRange& range) { return wanted < range.first(); });
    // Settled ranges lie apart, so only the last one that starts at or before the block can hold
    // it. With 10-19 and 30-39, block 25 is checked against 10-19 alone and is not found.
    return after != ranges_.begin() && std::prev(after)->contains(block);
}

void Trials::Misfits::settle() {
    if (settled_ == ranges_.size()) return;
    const auto byFirst = [](const io::BlockRange& a, const io::BlockRange& b) { return a.first() < b.first(); };
    const auto known = ranges_.begin() + static_cast<ptrdiff_t>(settled_);
    // What was known first stands: a range that overlaps one of those is left out.
    const auto overlapsKnown = [&](const io::BlockRange& range) {
        // Known ranges lie apart, so checking the neighbour on either side is enough. With 10-19
        // known, a new 15-25 is dropped whole, and 20-25 stays unrecorded.
        const auto after = std::upper_bound(ranges_.begin(), known, range, byFirst);
        return (after != known && after->first() <= range.last()) ||
               (after != ranges_.begin() && std::prev(after)->last() >= range.first());
    };
    std::vector<io::BlockRange> all(ranges_.begin(), known);
    std::copy_if(known, ranges_.end(), std::back_inserter(all),
                 [&](const auto& range) { return !overlapsKnown(range); });
    std::sort(all.begin(), all.end(), byFirst);
    // Ranges that touch become one.
    ranges_.clear();
    for (const io::BlockRange& range : all) {
        if (!ranges_.empty() && ranges_.back().last() + 1 >= range.first()) {
            // New ranges may overlap each other, so the larger end is kept: 10-19 and 20-25 become
            // 10-25, while 10-19 and 12-14 stay 10-19.
            ranges_.back().setEnd(std::max(ranges_.back().last(), range.last()));
        } else {
            ranges_.push_back(range);
        }
    }
    ranges_.shrink_to_fit();
    settled_ = ranges_.size();
}

Trials TrialMemo::take(const Path& path) {
    // The entry leaves the map, so until `put` returns it a second `take` of the path finds
    // nothing.
    auto known = trials_.extract(keyOf(path));
    if (!known) return {};
    items_ -= kItemsForTheEntry + known.mapped().items();
    return std::move(known.mapped());
}

void TrialMemo::put(const Path& path, Trials trials) {
    // Settling can merge or drop ranges, so it must precede the count for `take` to subtract the
    // same number later.
    trials.settle();
    items_ += kItemsForTheEntry + trials.items();
    trials_.emplace(keyOf(path), std::move(trials));
    // The earliest paths are the likeliest to have left the window.
    while (items_ > kMostItems && !trials_.empty()) {
        items_ -= kItemsForTheEntry + trials_.begin()->second.items();
        trials_.erase(trials_.begin());
    }
}

const PathDecoder* TrialMemo::decoderAfter(const Header& header) const {
    const auto known = decoders_.find(header.id());
    return known == decoders_.end() ? nullptr : &known->second;
}

void TrialMemo::keepDecoder(const Header& header, const PathDecoder& decoder) {
    // A decoder already kept for the header stays. One call adds at most one entry, so a single
    // removal restores the limit; it ends the life of any pointer to the removed decoder.
    decoders_.try_emplace(header.id(), decoder);
    // The earliest header is the likeliest to have left the window.
    if (decoders_.size() > kMostDecoders) decoders_.erase(decoders_.begin());
}

TrialMemo::Key TrialMemo::keyOf(const Path& path) {
    Key key;
    for (const Fragment* fragment : path) {
        const io::BlockRange blocks = fragment->blockRange();
        // Adjoining fragments share one run, so the key does not depend on how the blocks were
        // cut: 5-7, 8-9 and 20-20 give {5, 9, 20, 20}, as would 5-9 and 20-20.
        if (!key.empty() && key.back() + 1 == blocks.first()) {
            key.back() = blocks.last();
        } else {
            key.insert(key.end(), {blocks.first(), blocks.last()});
        }
    }
    return key;
}

}  // namespace Reassembly
