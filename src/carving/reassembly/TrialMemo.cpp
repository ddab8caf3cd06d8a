#include "carving/reassembly/TrialMemo.h"

namespace Reassembly {
namespace {

/// About 32 MB.
constexpr size_t kMostItems = 500'000;

size_t itemsOf(const Trials& trials) {
    constexpr size_t kItemsForTheEntry = 4;
    return kItemsForTheEntry + trials.scores.size() + trials.misfits.size();
}

}  // namespace

Trials TrialMemo::take(const Path& path) {
    auto known = trials_.extract(keyOf(path));
    if (!known) return {};
    items_ -= itemsOf(known.mapped());
    return std::move(known.mapped());
}

void TrialMemo::put(const Path& path, Trials trials) {
    if (items_ > kMostItems) *this = {};
    items_ += itemsOf(trials);
    trials_.emplace(keyOf(path), std::move(trials));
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
