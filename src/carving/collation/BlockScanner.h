#pragma once

#include <optional>
#include <vector>

#include "carving/collation/BlockMapping.h"
#include "carving/collation/CarverSet.h"
#include "carving/collation/CollationData.h"

namespace Reassembly {

/// Searches blocks for signatures, has the carvers measure those that it accepts, and enters the runs in a mapping.
/// Borrows all that it is given; the window must stand still while it lives.
class BlockScanner {
public:
    /// What one block turned out to begin.
    struct Finding {
        enum class Kind {
            Other,
            Header,     ///< A file whose end was not found.
            WholeFile,  ///< A file from its first block to its last.
            Edge,       ///< Something that the window's end cuts off. It is not in the mapping.
        };

        Kind kind = Kind::Other;
        io::BlockRange blocks;  ///< Those that are dealt with, and need no scan of their own.
        FileType type = FileType::Unknown;
        bool endShown = true;  ///< See `Carve::endShown`.
    };

    /// `inMemory` is the window's loaded blocks, and not empty.
    BlockScanner(const CollationData& data, CarverSet& carvers, const io::MediaStream& window,
                 const io::BlockLayout& inMemory, BlockMapping& mapping)
        : data_(data), carvers_(carvers), window_(window), inMemory_(inMemory), mapping_(mapping) {}

    /// `block` must be loaded. `next` follows it in the plan, or is the same at the plan's end.
    Finding scan(BlockNumber block, BlockNumber next);

private:
    ByteView withLookAhead(BlockNumber block, BlockNumber next);
    [[nodiscard]] bool sawJpegHeader() const;

    std::optional<Finding> useHit(const PatternMatch& hit, uint64_t signatureEnd, io::BlockRange& run);
    CarverSet::Extent carve(const PatternMatch& hit, BlockNumber block);
    [[nodiscard]] bool isWorthCarving(const PatternMatch& hit, FileType type, BlockNumber block) const;
    [[nodiscard]] bool isExtentInMemory(BlockNumber first, BlockNumber last) const;
    void coverSignature(io::BlockRange& run, uint64_t signatureEnd) const;
    void followText(io::BlockRange& run, PatternKind kind, FileType type) const;

    [[nodiscard]] bool endsInNextWindow(const io::BlockRange& file) const;
    [[nodiscard]] bool canWaitForNextWindow(const io::BlockRange& run) const;
    [[nodiscard]] int64_t capacity() const;

    Finding mapUnclaimed(BlockNumber block);
    [[nodiscard]] BlockNumber skipZeroBlocks(BlockNumber first) const;
    [[nodiscard]] bool wordContinuesAfter(BlockNumber block) const;

    const CollationData& data_;
    CarverSet& carvers_;
    const io::MediaStream& window_;
    const io::BlockLayout& inMemory_;
    BlockMapping& mapping_;

    std::vector<uint8_t> copyBuffer_;
    std::vector<PatternMatch> hits_;  ///< Of the block being scanned. Every `hit` above is one of these.
};

}  // namespace Reassembly
