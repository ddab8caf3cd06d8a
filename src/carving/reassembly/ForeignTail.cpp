#include "carving/reassembly/ForeignTail.h"

#include <algorithm>
#include <iterator>

#include "carving/carvers/sht/SeamContrast.h"

namespace Reassembly {
namespace {

/// More than two rows of MCUs of any photo take up, to reach the row below the seam.
constexpr int64_t kMostBytesAfterJoin = 1 << 20;
/// A path longer than this is judged by its scores alone: its copy would weigh on the memory of the search.
constexpr int64_t kMostPathBytes = 64 << 20;

/// Of the places where the decodes of one header's path stood: the last before the rows that the latest weighed, for
/// other seams near the same join, and the last two, for a path that has gone on.
constexpr size_t kPointsKept = 3;
/// Bounds the memory on a window full of headers; the searches of one path follow each other closely.
constexpr size_t kMostHeadersKept = 64;

/// The blocks of the path, and of its continuation by `candidate` and the fragments that follow it on the medium as far
/// as the decode may need them, with their bytes.
struct ImageBlocks {
    std::vector<const MemoryBlock*> blocks;
    int64_t bytes = 0;

    void add(const Fragment& fragment) {
        for (const MemoryBlock* block : fragment.blocks()) {
            blocks.push_back(block);
            bytes += std::ssize(block->buffer());
        }
    }
};

ImageBlocks imageBlocks(const Path& path, int64_t pathSize, const Fragment& candidate, const FragmentPool::Set& pool,
                        int64_t bytesToLastSeam) {
    ImageBlocks image;
    for (const Fragment* element : path) image.add(*element);
    const Fragment* last = path.getLastFragment();
    for (auto next = pool.find(&candidate); next != pool.end() && !isGapBetween(*last, **next); ++next) {
        image.add(**next);
        last = *next;
        if (image.bytes - pathSize - bytesToLastSeam >= kMostBytesAfterJoin) break;
    }
    return image;
}

/// Copies the image's piece `index` out of its blocks, of which `offsets` holds where each begins.
SeamDecodePoint::Piece pieceOf(const ImageBlocks& image, std::span<const int64_t> offsets, size_t index) {
    const auto first = static_cast<int64_t>(index * kSeamPiece);
    const int64_t end = std::min(first + static_cast<int64_t>(kSeamPiece), image.bytes);
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    bytes->reserve(static_cast<size_t>(end - first));
    auto block = static_cast<size_t>(std::ranges::upper_bound(offsets, first) - offsets.begin() - 1);
    for (; block < image.blocks.size() && offsets[block] < end; ++block) {
        const auto buffer = image.blocks[block]->buffer();
        const int64_t from = std::max(first, offsets[block]) - offsets[block];
        const int64_t to = std::min(end, offsets[block] + std::ssize(buffer)) - offsets[block];
        bytes->insert(bytes->end(), buffer.begin() + from, buffer.begin() + to);
    }
    return bytes;
}

}  // namespace

std::vector<std::optional<jpeg::SeamContrast>> ForeignTailMemo::tailContrasts(const Path& path,
                                                                              const Fragment& candidate,
                                                                              const FragmentPool::Set& pool,
                                                                              std::span<const TailSeam> seams) {
    int64_t size = 0;
    for (const Fragment* element : path) size += element->size();
    if (seams.empty() || size > kMostPathBytes) return std::vector<std::optional<jpeg::SeamContrast>>(seams.size());

    const ImageBlocks image = imageBlocks(path, size, candidate, pool, seams.back().bytesToSeam);
    std::vector<BlockKey> blocks;
    std::vector<int64_t> offsets;
    int64_t offset = 0;
    for (const MemoryBlock* block : image.blocks) {
        blocks.emplace_back(block->id(), block->buffer().size());
        offsets.push_back(offset);
        offset += std::ssize(block->buffer());
    }
    std::vector<uint32_t> mcus;
    for (const TailSeam& seam : seams) mcus.push_back(seam.mcu);

    // The points of an earlier decode that lie within what this image shares with its image.
    Decodes& known = decodes_[path.getHeader()->id()];
    const auto differ = std::ranges::mismatch(blocks, known.blocks);
    int64_t sharedBytes = 0;
    for (auto block = blocks.begin(); block != differ.in1; ++block) sharedBytes += static_cast<int64_t>(block->second);
    const auto sharedPieces = static_cast<size_t>(sharedBytes) / kSeamPiece;
    std::erase_if(known.points, [&](const SeamDecodePoint& point) { return point.pieces > sharedPieces; });
    const auto from = std::ranges::find_if(known.points.rbegin(), known.points.rend(),
                                           [&](const SeamDecodePoint& point) { return point.mayServe(mcus); });

    std::vector<SeamDecodePoint> passed;
    const size_t pieces = (static_cast<size_t>(image.bytes) + kSeamPiece - 1) / kSeamPiece;
    auto contrasts = seamContrasts(
        pieces, [&](size_t index) { return pieceOf(image, offsets, index); }, mcus,
        from == known.points.rend() ? nullptr : &*from, &passed);

    // Of the earlier points, those after the one this decode went on from stood where this one stood too.
    std::vector<SeamDecodePoint> points = std::move(known.points);
    for (SeamDecodePoint& point : passed) {
        std::erase_if(points, [&](const SeamDecodePoint& earlier) { return earlier.pieces >= point.pieces; });
        points.push_back(std::move(point));
    }
    std::ranges::stable_sort(points, {}, &SeamDecodePoint::pieces);
    const auto before = std::ranges::find_if(points.rbegin(), points.rend(),
                                             [&](const SeamDecodePoint& point) { return point.mayServe(mcus); });
    const size_t lastOnes = std::min(points.size(), kPointsKept - 1);
    known.points.clear();
    if (before != points.rend() && std::distance(points.rbegin(), before) >= static_cast<ptrdiff_t>(lastOnes)) {
        known.points.push_back(std::move(*before));
    }
    std::move(points.end() - static_cast<ptrdiff_t>(lastOnes), points.end(), std::back_inserter(known.points));
    known.blocks = std::move(blocks);
    // The earliest header is the likeliest to have left the window.
    if (decodes_.size() > kMostHeadersKept) decodes_.erase(decodes_.begin());
    return contrasts;
}

std::optional<size_t> ForeignTailMemo::firstForeignTail(const Path& path, const Fragment& candidate,
                                                        const FragmentPool::Set& pool,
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
