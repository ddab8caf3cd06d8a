#include "carving/collation/CollationPass.h"

#include "carving/collation/BlockScanner.h"
#include "carving/collation/RunClassifier.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

CollationPass::CollationPass(const Context& context, io::BlockLayout& used)
    : engine_(context),
      used_(used),
      inMemory_(context.window.getInMemoryBlockLayout()),
      maker_(context.records, context.store) {}

bool CollationPass::run() {
    engine_.progress.setStatus(CollationStatus::CreatingBlocks);
    if (!checkWindow()) return false;

    engine_.progress.setStatus(CollationStatus::SearchingBlocks);
    scanBlocks();
    mapping_.resolveOverlaps();
    if (edgeHeader_) mapping_.removeEdgeHeader(*edgeHeader_);
    recordClaimedRuns();

    engine_.progress.setStatus(CollationStatus::ClassifyingRuns);
    classifyUnclaimedRuns();

    engine_.progress.setStatus(CollationStatus::CreatingBins);
    engine_.records.publishBins();
    engine_.progress.setStatus(CollationStatus::Completed);
    return true;
}

/// The window must hold blocks that are still to be walked, and end with one.
bool CollationPass::checkWindow() const {
    std::optional<BlockNumber> lastToWalk;
    BlockRangeIterator ahead = engine_.walk;
    for (skipToLoadedBlock(ahead); ahead.remaining() > 0 && inMemory_.contains(ahead.current());
         skipToLoadedBlock(ahead)) {
        lastToWalk = ahead.current();
        ahead.next();
    }

    if (!lastToWalk || !engine_.progress.isRunning()) {
        diagnose("_ERROR_ Collation Block Count in memory = 0");
        return false;
    }
    if (*lastToWalk != inMemory_.back().last()) {
        diagnose("_ERROR_ Last ID In Cycle not equal to end of last range in cycle: ", inMemory_.back().last(),
                 " != ", *lastToWalk);
        return false;
    }
    return true;
}

/// Passes over blocks that the window has left behind, because they could not be read or had to make room, and
/// returns their number. To wait for them would be to lose the rest of the medium.
int64_t CollationPass::skipToLoadedBlock(BlockRangeIterator& walk) const {
    const auto loaded = inMemory_.firstRangeFrom(walk.current());
    return loaded == inMemory_.end() ? 0 : walk.skipTo(loaded->first());
}

void CollationPass::scanBlocks() {
    using Kind = BlockScanner::Finding::Kind;
    mapping_.reserve(engine_.window.loadedBlocks());
    BlockScanner scanner(engine_.data, engine_.carvers, engine_.window, inMemory_, mapping_);
    BlockRangeIterator& walk = engine_.walk;

    while (engine_.progress.isRunning()) {
        if (const int64_t skipped = skipToLoadedBlock(walk)) engine_.progress.addProcessed(skipped);
        if (walk.remaining() == 0 || !inMemory_.contains(walk.current())) return;

        const auto [kind, blocks, type, endShown] = scanner.scan(walk.current(), walk.nextBlock());
        if (kind == Kind::Edge) {
            edgeHeader_ = blocks;
            return;
        }
        if (kind != Kind::Other) {
            maker_.createHeader(type, blocks, kind == Kind::WholeFile, endShown);
            markUsed(blocks);
        }
        walk.advance(blocks.length());
    }
}

void CollationPass::recordClaimedRuns() {
    for (const BlockSequence& run : mapping_) {
        if (run.isEmptied()) continue;
        if (run.blockType == BlockType::Footer) {
            maker_.createFooter(run.fileType, run.range);
            markUsed(run.range);
        } else if (run.blockType == BlockType::Keyword) {
            maker_.createFragment(run.fileType, run.range);
            markUsed(run.range);
        }
    }
}

void CollationPass::classifyUnclaimedRuns() {
    // A cancelled pass still classifies what it has found, but not for longer than a moment: a window of small blocks
    // can have half a million runs.
    constexpr int kMostRunsAfterCancel = 1 << 16;
    int runsAfterCancel = 0;

    RunClassifier classifier(engine_.data, engine_.records);
    for (const BlockSequence& run : mapping_) {
        if (run.isEmptied() || run.blockType != BlockType::Unclaimed) continue;
        if (!engine_.progress.isRunning() && ++runsAfterCancel > kMostRunsAfterCancel) return;
        classifier.classifyUnclaimed(run.range);
        markUsed(run.range);
    }
}

void CollationPass::markUsed(const io::BlockRange& blocks) {
    used_.insert(blocks);
    engine_.progress.addProcessed(blocks.length());
}

}  // namespace Reassembly
