#include "carving/collation/BlockScanner.h"

#include <algorithm>

#include "carving/collation/HitValidator.h"
#include "carving/collation/TextContinuation.h"
#include "disk/CorvaneTools.h"
#include "utils/Diagnostics.h"
#include "utils/Zeros.h"

namespace Reassembly {
namespace {

/// A signature that begins in a block may end this many bytes into the next.
constexpr size_t kLookAhead = 100;
constexpr ptrdiff_t kMostCarvesPerBlock = 32;

BlockType blockTypeOf(PatternKind kind) {
    if (kind == PatternKind::Header) return BlockType::Header;
    return kind == PatternKind::Footer ? BlockType::Footer : BlockType::Keyword;
}

}  // namespace

BlockScanner::Finding BlockScanner::scan(BlockNumber block, BlockNumber next) {
    const ByteView searched = withLookAhead(block, next);
    hits_.clear();
    data_.search.search(searched.span(), hits_);
    if (hits_.size() > 1) std::ranges::stable_sort(hits_, {}, &PatternMatch::kind);

    const HitValidator validator(data_, window_, block, searched);
    io::BlockRange run(block, block);
    bool claimed = false;
    for (const PatternMatch& hit : hits_) {
        if (!validator.accepts(hit)) continue;
        claimed = true;
        if (const auto finding = useHit(hit, validator.minimumHeaderLength(hit), run)) return *finding;
    }

    if (!claimed && !sawJpegHeader()) return mapUnclaimed(block);
    // A JPEG's signature in the middle of a block is most likely a thumbnail's, inside another JPEG.
    if (!claimed) mapping_.insert({run, BlockType::Keyword, FileType::Jpeg});
    return {.blocks = {block, block}};
}

ByteView BlockScanner::withLookAhead(BlockNumber block, BlockNumber next) {
    const size_t blockSize = window_.blockSize();
    const ByteView inPlace = window_.findRun(block);
    if (next == block) return inPlace.from(0, blockSize);
    if (next == block + 1 && inPlace.size() > blockSize) return inPlace.from(0, blockSize + kLookAhead);

    const ByteView lookAhead = ByteView(window_.find(next)).from(0, kLookAhead);
    copyBuffer_.assign(inPlace.begin(), inPlace.begin() + blockSize);
    copyBuffer_.insert(copyBuffer_.end(), lookAhead.begin(), lookAhead.end());
    return copyBuffer_;
}

bool BlockScanner::sawJpegHeader() const {
    return std::ranges::any_of(hits_, [&](const PatternMatch& hit) {
        return hit.kind == PatternKind::Header && data_.patterns.fileType(hit.patternId) == FileType::Jpeg;
    });
}

/// Maps the run of an accepted hit. Gives a finding when the block's other hits are no longer of interest. They share
/// `run`, so that it never shrinks back to the one block.
std::optional<BlockScanner::Finding> BlockScanner::useHit(const PatternMatch& hit, uint64_t signatureEnd,
                                                          io::BlockRange& run) {
    using enum Finding::Kind;
    const BlockNumber block = run.first();
    const CarverSet::Extent extent = carve(hit, block);
    if (extent.endBlock > block) run.setEnd(extent.endBlock);
    coverSignature(run, signatureEnd);
    followText(run, hit.kind, extent.type);

    if (extent.result == CarveResult::Failure) {
        diagnose("");
        diagnose("_ERROR_ Carver failure for: ", extent.type);
        return std::nullopt;
    }
    if (extent.result == CarveResult::NeedMoreBlocks && canWaitForNextWindow(run)) {
        return Finding{Edge, {block, inMemory_.back().last()}, extent.type};
    }

    mapping_.insert({run, blockTypeOf(hit.kind), extent.type, true});
    if (hit.kind == PatternKind::Keyword) return std::nullopt;
    if (hit.kind == PatternKind::Footer) return Finding{.blocks = {block, block}};
    return Finding{extent.result == CarveResult::EndFound ? WholeFile : Header, run, extent.type,
                   extent.endShown && run.last() == extent.endBlock};
}

CarverSet::Extent BlockScanner::carve(const PatternMatch& hit, BlockNumber block) {
    const FileType type = data_.patterns.fileType(hit.patternId);
    if (!isWorthCarving(hit, type, block)) return {{CarveResult::Stop, block}, type};

    const bool isHeader = hit.kind == PatternKind::Header;
    const CarverSet::Extent extent =
        isHeader ? carvers_.carveHeaderHit(type, block)
                 : carvers_.carveKeywordHit(type, block, data_.patterns.label(hit.patternId), hit.offset);
    if (endsInNextWindow({block, extent.endBlock})) return {{CarveResult::NeedMoreBlocks, block}, extent.type};
    if (extent.endBlock == block || isExtentInMemory(block, extent.endBlock)) return extent;
    diagnose(isHeader ? "_ERROR_ header: " : "_ERROR_ keyword: ", extent.type, " sequence not in memory: ", block,
             " - ", extent.endBlock);
    return {{CarveResult::Stop, block}, extent.type};
}

/// To follow every keyword of a chain to the chain's end would take quadratic time. One inside a run of its own type
/// has been followed already, and in a block that is full of them only the last few can lead further.
bool BlockScanner::isWorthCarving(const PatternMatch& hit, FileType type, BlockNumber block) const {
    if (hit.kind != PatternKind::Keyword) return hit.kind == PatternKind::Header;
    const bool isInsideRun =
        !mapping_.empty() && mapping_.back().fileType == type && block < mapping_.back().range.last();
    const ptrdiff_t laterHits = &hits_.back() - &hit;
    return !isInsideRun && laterHits < kMostCarvesPerBlock;
}

bool BlockScanner::isExtentInMemory(BlockNumber first, BlockNumber last) const {
    if (first > last) {
        diagnose("_ERROR_ How can the start block ID be greater than the end block ID");
        return false;
    }
    if (inMemory_.contains({first, last})) return true;
    diagnose("_ERROR_ Block Range is not in memory... ", first, " - ", last);
    return false;
}

/// Extends the run over the loaded blocks that the signature itself reaches into.
void BlockScanner::coverSignature(io::BlockRange& run, uint64_t signatureEnd) const {
    const BlockNumber last = run.first() + ceilDiv<int64_t>(signatureEnd, window_.blockSize()) - 1;
    while (run.last() < last && inMemory_.contains(run.last() + 1)) run.setEnd(run.last() + 1);
}

/// Extends the run by a block when a word or a tag straddles its end.
void BlockScanner::followText(io::BlockRange& run, PatternKind kind, FileType type) const {
    const bool isLoneKeyword = kind == PatternKind::Keyword && run.length() == 1;
    if ((kind != PatternKind::Header && !isLoneKeyword) || CorvaneTools::isImageType(type)) return;
    const BlockNumber last = run.last();
    const bool mayBeInTag = isLoneKeyword && type == FileType::Html;
    if (wordContinuesAfter(last) || (mayBeInTag && htmlTagContinues(window_.find(last), window_.find(last + 1)))) {
        run.setEnd(last + 1);
    }
}

/// A carver that works the end out from the file's tables never looks there, and so does not notice the window's edge.
bool BlockScanner::endsInNextWindow(const io::BlockRange& file) const {
    return file.last() > inMemory_.back().last() && file.length() <= capacity() && window_.hasMoreToLoad() &&
           window_.mappedLayout().contains(file) && canWaitForNextWindow({file.first(), file.first()});
}

/// What waits stays loaded, so it may take up half the window at most. That is half of what the window can hold, not
/// of what this pass was given: after a short move, or among small ranges, that may be less than one photo.
bool BlockScanner::canWaitForNextWindow(const io::BlockRange& run) const {
    if (window_.holdsEndOfMedium()) return false;
    const io::BlockRange& lastRange = inMemory_.back();
    return lastRange.contains(run) && io::BlockRange(run.first(), lastRange.last()).length() <= capacity() / 2;
}

/// The most blocks that the window can hold.
int64_t BlockScanner::capacity() const {
    return window_.configuration().memoryLimit / window_.blockSize();
}

BlockScanner::Finding BlockScanner::mapUnclaimed(BlockNumber block) {
    if (isAllZeros(window_.find(block))) {
        const io::BlockRange zeros(block, skipZeroBlocks(block));
        mapping_.insert({zeros});
        return {.blocks = zeros};
    }
    // The block in which the word ends is scanned all the same, and its run then merges with this one.
    mapping_.insert({{block, wordContinuesAfter(block) ? block + 1 : block}});
    return {.blocks = {block, block}};
}

/// The last of the blocks of zeros that begin at `first`.
BlockNumber BlockScanner::skipZeroBlocks(BlockNumber first) const {
    BlockNumber last = first;
    while (isAllZeros(window_.find(last + 1))) ++last;
    return last;
}

bool BlockScanner::wordContinuesAfter(BlockNumber block) const {
    return wordContinues(window_.find(block), window_.find(block + 1), data_.dictionary);
}

}  // namespace Reassembly
