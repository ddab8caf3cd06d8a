/*
 * Finds the first cluster at which a photo's record leaves the truth, and names the stage of
 * reassembly that accounts for it. `explainMiss` spreads both layouts into lists of blocks and
 * compares them, then has a `Scene` collate the surrounding part of the card again. It puts its
 * questions to the scene in a fixed order, and the first that applies gives the answer.
 */
#include "Misses.h"

#include <algorithm>
#include <stdexcept>

#include "carving/collation/CollationEngine.h"
#include "carving/config/CollationEngineConfiguration.h"
#include "carving/reassembly/JpegReassemblySettings.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "io/BasicInputStream.h"
#include "support/TempStore.h"
#include "utils/Diagnostics.h"

namespace Reassembly::bench {
namespace {

using Blocks = std::vector<BlockNumber>;

// Ranges 3-5 and 9-9 become 3, 4, 5, 9. Two layouts that cut the same blocks into different ranges
// thus compare as equal.
Blocks blocksOf(const io::FileLayout& layout) {
    Blocks blocks;
    for (const io::BlockRange& range : layout) {
        for (BlockNumber block = range.first(); block <= range.last(); ++block) blocks.push_back(block);
    }
    return blocks;
}

/// The blocks around some of a card's, collated.
class Scene {
public:
    // `blocks` must not be empty, since `minmax` needs an element. Later questions may only
    // concern blocks between the lowest and the highest of them, or shortly after, because nothing
    // else is mapped.
    Scene(const test::Card& card, const Blocks& blocks) : window_(wholeAtOnce(card.geometry), stream_) {
        const auto [first, last] = std::ranges::minmax(blocks);
        // With blocks 100 to 300 and a last free cluster of 500, the span is 100-500, as 556 would
        // lie past the end.
        const io::BlockRange span(first, std::min(last + kBlocksAfter, card.freeClusters.last()));
        configuration_.setStore(&store_.store);
        if (!window_.open(card.image.u16string()) || !window_.map({span}) || !configuration_.load("config.ini")) {
            throw std::runtime_error("cannot read the card");
        }
        io::BlockLayout used;
        // The engine is built only after the window is mapped and the configuration loaded, which
        // is why it is optional.
        engine_.emplace(configuration_, window_);
        if (!engine_->init() || !engine_->doCollation(used)) throw std::runtime_error("cannot collate the card");
    }

    // Returns 0 when no header starts at this block.
    [[nodiscard]] size_t headerBlocks(BlockNumber first) const {
        const Header* header = engine_->headers().findById(first);
        return header ? header->blockCount() : 0;
    }

    [[nodiscard]] bool isInJpegBin(BlockNumber block) const {
        return std::ranges::any_of(engine_->bins(), [&](const Bin* bin) {
            return bin->type() == FileType::Jpeg &&
                   (bin->fragments().findById(block) || bin->footers().findById(block));
        });
    }

    /// Of `next` after the blocks of `path`; the worst when it does not decode.
    [[nodiscard]] double score(std::span<const BlockNumber> path, BlockNumber next) const {
        // Replays the whole path through a fresh decoder, as the score of a block depends on the
        // state that its predecessors leave. The results for the path itself are ignored. Lower
        // scores are better.
        JpegDecoderState state;
        JpegDecodeStatus status;
        for (const BlockNumber block : path) decodeJpegBuffer(state, window_.find(block), status);
        return decodeJpegBuffer(state, window_.find(next), status) ? status.score : 1;
    }

private:
    static constexpr int64_t kBlocksAfter = 256;

    // Static, because it runs while the members are still being initialised. It changes a copy, so
    // the card keeps its own limit.
    static FileSystemConfiguration wholeAtOnce(FileSystemConfiguration geometry) {
        geometry.memoryLimit = UINT32_MAX;
        return geometry;
    }

    // The order of these members matters: the window is built with the stream, and the engine, as
    // the last, is destroyed before the window and the configuration that it was given.
    io::BasicInputStream stream_;
    io::MediaStream window_;
    test::TempStore store_;
    CollationEngineConfiguration configuration_;
    std::optional<CollationEngine> engine_;
};

// Skips the photo's own record by comparing addresses, so the lambda must take the layouts by
// reference.
bool isTaken(const std::vector<io::FileLayout>& found, size_t photo, BlockNumber block) {
    return std::ranges::any_of(found, [&](const io::FileLayout& layout) {
        return &layout != &found[photo] &&
               std::ranges::any_of(layout, [&](const io::BlockRange& range) { return range.contains(block); });
    });
}

}  // namespace

Miss explainMiss(const test::Card& card, const std::vector<io::FileLayout>& found, size_t photo) {
    const Blocks truth = blocksOf(card.layouts[photo]);
    const Blocks path = blocksOf(found[photo]);
    // The number of leading blocks that agree: truth 3, 4, 5, 9 and path 3, 4, 7 give 2. Lists of
    // different lengths are fine.
    const auto good = static_cast<size_t>(std::ranges::mismatch(truth, path).in1 - truth.begin());
    // Covers an empty record as well as one that starts at another block.
    if (good == 0) return {"no record", ""};
    // The record has every true block in order, so only what follows them can be wrong.
    if (good == truth.size()) return {"wrong end", ""};

    const bool goesOn = good < path.size();
    Blocks wanted = truth;
    // The block that was taken instead may lie far from the photo; it is added so that the scene
    // maps it and can score it.
    if (goesOn) wanted.push_back(path[good]);
    const Scene scene(card, wanted);
    const double right = scene.score({truth.data(), good}, truth[good]);
    // A record that simply stops has no wrong block to score and counts as the worst.
    const double wrong = goesOn ? scene.score({truth.data(), good}, path[good]) : 1;
    // `good` is at least 1 here, thanks to the early return. In 3, 4, 5, 9 a miss at 9 is at a
    // break, because 9 is not 5 + 1.
    const bool atBreak = truth[good] != truth[good - 1] + 1;
    const auto miss = [&](std::string_view stage) {
        return Miss{stage, concatenate(good, " of ", truth.size(), " clusters right, ", path.size(), " taken, ",
                                       atBreak ? "at" : "not at", " a break; the right one scores ", right,
                                       goesOn ? concatenate(", the one taken ", wrong) : "")};
    };

    const JpegReassemblySettings settings;
    // From here the order of the checks is part of the result, as a miss can meet several
    // conditions. This one means that the header alone claims more blocks than were right.
    if (scene.headerBlocks(truth.front()) > good) return miss("header ran past the break");
    // The wrong block directly follows the last right one and lies beyond the header, so the
    // record ran straight on.
    if (goesOn && path[good] == path[good - 1] + 1 && scene.headerBlocks(truth.front()) < good) {
        return miss("extension ran past the break");
    }
    if (isTaken(found, photo, truth[good])) return miss("taken by another photo");
    if (!scene.isInJpegBin(truth[good])) return miss("not in the JPEG bin");
    if (right > settings.threshold_ignore_match) return miss("not among the candidates");
    // A lone cluster is dropped when an error follows it, unless its seam is as good as the fit that ends a search
    // (after joins that were all shown, which is not checked here); one that ends the image needs a very good seam.
    const bool endsImage = good + 1 == truth.size();
    // In 5, 9, 20 the block 9 is alone: a break lies before it, and 20 is not 10.
    const bool isLone = atBreak && (endsImage || truth[good + 1] != truth[good] + 1);
    if (isLone && right > (endsImage ? settings.threshold_low : settings.threshold_fwd)) {
        return miss("piece of one cluster");
    }
    // Equal scores count as outscored too.
    if (wrong <= right) return miss("outscored");
    if (wrong < settings.threshold_fwd) return miss("search ended on a wrong fit");
    if (right > settings.threshold_sequential) return miss("extension refused the piece");
    // What remains when no score and no bin explains the miss.
    return miss("call or search limit");
}

}  // namespace Reassembly::bench
