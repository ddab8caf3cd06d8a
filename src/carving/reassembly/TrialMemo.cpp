#include "carving/reassembly/TrialMemo.h"

#include <algorithm>
#include <iterator>

namespace Reassembly {
namespace {

/// About 64 MB; enough for every header of a window full of broken ones to be searched again at no cost.
constexpr size_t kMostItems = 4'000'000;
/// About half as much.
constexpr size_t kMostDecoders = 512;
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
    const auto settled = misfits_.begin() + static_cast<ptrdiff_t>(settledMisfits_);
    const auto after =
        std::upper_bound(misfits_.begin(), settled, block,
                         [](BlockNumber wanted, const io::BlockRange& range) { return wanted < range.first(); });
    return after != misfits_.begin() && std::prev(after)->contains(block);
}

void Trials::addMisfit(const io::BlockRange& blocks, double above) {
    if (blocks.isValid()) misfits_.push_back(blocks);
    misfitsAbove_ = std::min(misfitsAbove_, above);
}

void Trials::settle() {
    settle(scores_, settledScores_);
    settle(pending_, settledPending_);

    if (settledMisfits_ == misfits_.size()) return;
    const auto byFirst = [](const io::BlockRange& a, const io::BlockRange& b) { return a.first() < b.first(); };
    const auto known = misfits_.begin() + static_cast<ptrdiff_t>(settledMisfits_);
    // What was known first stands: a range that overlaps one of those is left out.
    const auto overlapsKnown = [&](const io::BlockRange& range) {
        const auto after = std::upper_bound(misfits_.begin(), known, range, byFirst);
        return (after != known && after->first() <= range.last()) ||
               (after != misfits_.begin() && std::prev(after)->last() >= range.first());
    };
    std::vector<io::BlockRange> all(misfits_.begin(), known);
    std::copy_if(known, misfits_.end(), std::back_inserter(all),
                 [&](const auto& range) { return !overlapsKnown(range); });
    std::sort(all.begin(), all.end(), byFirst);
    // Ranges that touch become one.
    misfits_.clear();
    for (const io::BlockRange& range : all) {
        if (!misfits_.empty() && misfits_.back().last() + 1 >= range.first()) {
            misfits_.back().setEnd(std::max(misfits_.back().last(), range.last()));
        } else {
            misfits_.push_back(range);
        }
    }
    misfits_.shrink_to_fit();
    settledMisfits_ = misfits_.size();
}

Trials TrialMemo::take(const Path& path) {
    auto known = trials_.extract(keyOf(path));
    if (!known) return {};
    items_ -= kItemsForTheEntry + known.mapped().items();
    return std::move(known.mapped());
}

void TrialMemo::put(const Path& path, Trials trials) {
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
    decoders_.try_emplace(header.id(), decoder);
    // The earliest header is the likeliest to have left the window.
    if (decoders_.size() > kMostDecoders) decoders_.erase(decoders_.begin());
}

TrialMemo::Key TrialMemo::keyOf(const Path& path) {
    Key key;
    for (const Fragment* fragment : path) {
        const io::BlockRange blocks = fragment->blockRange();
        if (!key.empty() && key.back() + 1 == blocks.first()) {
            key.back() = blocks.last();
        } else {
            key.insert(key.end(), {blocks.first(), blocks.last()});
        }
    }
    return key;
}

}  // namespace Reassembly
