#include "carving/reassembly/TrialMemo.h"

namespace Reassembly {
namespace {

/// About 32 MB.
constexpr size_t kMostItems = 500'000;
/// About half as much.
constexpr size_t kMostDecoders = 512;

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
