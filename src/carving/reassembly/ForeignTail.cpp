#include "carving/reassembly/ForeignTail.h"

#include <algorithm>

#include "carving/carvers/sht/SeamContrast.h"

namespace Reassembly {
namespace {

/// More than two rows of MCUs of any photo take up, to reach the row below the seam.
constexpr int64_t kMostBytesAfterJoin = 1 << 20;
/// A path longer than this is judged by its scores alone: its copy would weigh on the memory of the search.
constexpr int64_t kMostPathBytes = 64 << 20;

void appendBlocks(std::vector<uint8_t>& to, const Fragment& fragment) {
    for (const MemoryBlock* block : fragment.blocks()) {
        const auto bytes = block->buffer();
        to.insert(to.end(), bytes.begin(), bytes.end());
    }
}

/// How each of `seams` compares with the picture's joins around it, in the path's continuation by `candidate` and
/// the fragments that follow it on the medium; nothing for those that are not reached.
std::vector<std::optional<jpeg::SeamContrast>> tailContrasts(const Path& path, const Fragment& candidate,
                                                             const FragmentPool::Set& pool,
                                                             std::span<const TailSeam> seams) {
    int64_t size = 0;
    for (const Fragment* element : path) size += element->size();
    if (seams.empty() || size > kMostPathBytes) return std::vector<std::optional<jpeg::SeamContrast>>(seams.size());

    std::vector<uint8_t> image;
    image.reserve(static_cast<size_t>(size + candidate.size()));
    for (const Fragment* element : path) appendBlocks(image, *element);
    const Fragment* last = path.getLastFragment();
    for (auto next = pool.find(&candidate); next != pool.end() && !isGapBetween(*last, **next); ++next) {
        appendBlocks(image, **next);
        last = *next;
        if (std::ssize(image) - size - seams.back().bytesToSeam >= kMostBytesAfterJoin) break;
    }
    std::vector<uint32_t> mcus;
    for (const TailSeam& seam : seams) mcus.push_back(seam.mcu);
    return seamContrasts(image, mcus);
}

}  // namespace

std::optional<size_t> firstForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                       std::span<const TailSeam> seams) {
    const auto contrasts = tailContrasts(path, candidate, pool, seams);
    for (size_t i = 0; i < contrasts.size(); ++i) {
        if (contrasts[i] && isForeignSeam(*contrasts[i], seams[i].doubt)) return i;
    }
    return std::nullopt;
}

bool ForeignTailMemo::joinsForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                       uint32_t joinMcu, SeamDoubt doubt) {
    const Key key{path.getHeader()->id(), candidate.id(), joinMcu};
    auto known = known_.find(key);
    if (known == known_.end()) {
        const TailSeam join{.mcu = joinMcu};
        known = known_.emplace(key, tailContrasts(path, candidate, pool, {&join, 1}).front()).first;
    }
    return known->second && isForeignSeam(*known->second, doubt);
}

}  // namespace Reassembly
