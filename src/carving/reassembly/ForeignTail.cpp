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

}  // namespace

std::optional<size_t> firstForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                       std::span<const TailSeam> seams) {
    int64_t size = 0;
    for (const Fragment* element : path) size += element->size();
    if (seams.empty() || size > kMostPathBytes) return std::nullopt;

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
    const std::vector<std::optional<double>> contrasts = seamContrasts(image, mcus);
    const auto foreign =
        std::ranges::find_if(contrasts, [](auto contrast) { return contrast && *contrast > kForeignSeamContrast; });
    return foreign == contrasts.end() ? std::nullopt : std::optional<size_t>(foreign - contrasts.begin());
}

bool ForeignTailMemo::joinsForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                       uint32_t joinMcu) {
    const Key key{path.getHeader()->id(), candidate.id(), joinMcu};
    if (const auto known = known_.find(key); known != known_.end()) return known->second;
    const TailSeam join{.mcu = joinMcu};
    const bool foreign = firstForeignTail(path, candidate, pool, {&join, 1}).has_value();
    known_.emplace(key, foreign);
    return foreign;
}

}  // namespace Reassembly
