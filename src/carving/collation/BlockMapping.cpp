#include "carving/collation/BlockMapping.h"

#include <algorithm>

#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// Headers come before all else, then JPEG data; otherwise the shorter run keeps the blocks.
bool earlierKeepsSharedBlocks(const BlockSequence& earlier, const BlockSequence& later) {
    if (earlier.blockType == BlockType::Header) return true;
    if (later.blockType == BlockType::Header) return false;
    if (earlier.fileType == FileType::Jpeg) return true;
    if (later.fileType == FileType::Jpeg) return false;
    return earlier.range.length() < later.range.length();
}

}  // namespace

void BlockSequence::endBefore(BlockNumber block) {
    if (!range.setEnd(block - 1)) range = kEmptied;
}

void BlockSequence::beginAfter(BlockNumber block) {
    if (!range.setFirst(block + 1)) range = kEmptied;
}

bool BlockMapping::insert(const BlockSequence& sequence) {
    const io::BlockRange& range = sequence.range;
    if (empty() || back().range < range) {
        sequences_.push_back(sequence);
    } else if (range.first() < back().range.first()) {
        diagnose("_ERROR_  NS start ID ", range.first(), " - ", range.last(), " Less than OS start id ",
                 back().range.first(), " - ", back().range.last());
        return false;
    } else if (back().blockType == BlockType::Header) {
        diagnose("_ERROR_ How the OS as a header block should never occur in block mapping insert: ", range.first(),
                 " - ", range.last());
        sequences_.push_back(sequence);
    } else if (sequence.blockType == BlockType::Header) {
        insertHeaderOverLast(sequence);
    } else {
        mergeWithLast(sequence);
    }
    return true;
}

void BlockMapping::insertHeaderOverLast(const BlockSequence& header) {
    BlockSequence& last = sequences_.back();
    if (header.range.first() == last.range.first()) {
        last = header;
        last.perm = true;
    } else {
        last.endBefore(header.range.first());
        sequences_.push_back(header);
    }
}

void BlockMapping::mergeWithLast(const BlockSequence& sequence) {
    BlockSequence& last = sequences_.back();
    const BlockNumber lastEnd = last.range.last();
    const BlockNumber newEnd = sequence.range.last();
    const bool isTyped = sequence.fileType != FileType::Unknown;

    if (sequence.fileType == last.fileType) {
        if (newEnd >= lastEnd && sequence.blockType == BlockType::Footer) last.blockType = BlockType::Footer;
    } else if (sequence.range.first() == last.range.first()) {
        if (newEnd > lastEnd && isTyped) last.fileType = sequence.fileType;
        if (newEnd > lastEnd && sequence.blockType != BlockType::Unclaimed) last.blockType = sequence.blockType;
    } else if (last.fileType == FileType::Unknown) {
        last.blockType = sequence.blockType;
        last.fileType = sequence.fileType;
    } else if (isTyped && newEnd > lastEnd) {
        last.endBefore(sequence.range.first());
        sequences_.push_back(sequence);
        return;
    }
    last.range.setEnd(std::max(lastEnd, newEnd));
}

void BlockMapping::resolveOverlaps() {
    for (size_t i = 1; i < sequences_.size(); ++i) {
        BlockSequence& earlier = sequences_[i - 1];
        BlockSequence& later = sequences_[i];
        if (!earlier.range.overlaps(later.range)) continue;
        if (earlierKeepsSharedBlocks(earlier, later)) {
            later.beginAfter(earlier.range.last());
        } else {
            earlier.endBefore(later.range.first());
        }
    }
}

void BlockMapping::removeEdgeHeader(const io::BlockRange& edge) {
    for (BlockSequence& sequence : sequences_) {
        const io::BlockRange& range = sequence.range;
        if (!range.overlaps(edge)) continue;
        diagnose("_WARNING_ Block Range for edge header: ", edge.first(), " - ", edge.last(),
                 "is in block mapping, removing entries");
        diagnose("Block Sequence FT: ", sequence.fileType, " BT: ", sequence.blockType, ", Range: ", range.first(),
                 " - ", range.last(), ", Perm: ", sequence.perm);
        sequence.endBefore(edge.first());
        diagnose("New Block Sequence: ", range.first(), " - ", range.last());
        diagnose("");
    }
}

}  // namespace Reassembly
