#pragma once

#include <vector>

#include "io/BlockRange.h"
#include "utils/FileType.h"

namespace Reassembly {

/// What claimed a run of blocks.
enum class BlockType : int32_t {
    Header = 0,
    Footer = 1,
    Keyword = 2,  ///< The extent of a keyword, or a block that holds an embedded JPEG's signature.
    Unclaimed = 3,
};

/// A run that the pass has judged, but not yet made a record of.
struct BlockSequence {
    /// The range of a sequence that has lost all its blocks to others.
    static constexpr io::BlockRange kEmptied{kNoBlock, kNoBlock};

    io::BlockRange range;
    BlockType blockType = BlockType::Unclaimed;
    FileType fileType = FileType::Unknown;
    bool perm = false;  ///< Made from a signature that was accepted.

    [[nodiscard]] bool isEmptied() const { return range == kEmptied; }
    /// Each empties the sequence when no block would be left.
    void endBefore(BlockNumber block);
    void beginAfter(BlockNumber block);

    friend bool operator==(const BlockSequence&, const BlockSequence&) = default;
};

/// The runs of one pass, in the order of their first blocks, and the rules for blocks that two of them claim.
class BlockMapping {
public:
    using const_iterator = std::vector<BlockSequence>::const_iterator;
    using value_type = BlockSequence;

    void reserve(size_t sequences) { sequences_.reserve(sequences); }

    /// Appends a sequence, or merges it with the last one; the earlier ones are not looked at. Refuses a sequence
    /// that begins before the last one.
    bool insert(const BlockSequence& sequence);
    /// Gives the blocks that two neighbours share to one of them.
    void resolveOverlaps();
    /// Takes the blocks of the edge header, and all after them, from the sequences that reach into it.
    void removeEdgeHeader(const io::BlockRange& edge);

    [[nodiscard]] bool empty() const { return sequences_.empty(); }
    [[nodiscard]] const BlockSequence& back() const { return sequences_.back(); }
    [[nodiscard]] const_iterator begin() const { return sequences_.begin(); }
    [[nodiscard]] const_iterator end() const { return sequences_.end(); }

private:
    void insertHeaderOverLast(const BlockSequence& header);
    void mergeWithLast(const BlockSequence& sequence);

    std::vector<BlockSequence> sequences_;
};

}  // namespace Reassembly
