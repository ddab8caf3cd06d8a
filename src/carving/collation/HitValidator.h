#pragma once

#include "carving/collation/CollationData.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// Tells the signatures that mean something from those that occur by chance, for the hits of one block.
/// Borrows all that it is given.
class HitValidator {
public:
    /// `searched` is the block, and the first bytes of the next one in the plan if that is loaded.
    HitValidator(const CollationData& data, const io::MediaStream& window, BlockNumber block, ByteView searched)
        : data_(data), window_(window), block_(block), searched_(searched) {}

    /// A hit that begins after the block's end is left to the next block.
    [[nodiscard]] bool accepts(const PatternMatch& hit) const;
    /// The bytes from the start of the block to the end of the signature's last part.
    [[nodiscard]] uint64_t minimumHeaderLength(const PatternMatch& hit) const;

private:
    [[nodiscard]] bool validateHeader(const PatternMatch& hit) const;
    [[nodiscard]] bool validateFooter(const PatternMatch& hit) const;
    [[nodiscard]] bool validateKeyword(const PatternMatch& hit) const;
    [[nodiscard]] bool checkJpegMarker(const PatternMatch& hit) const;
    [[nodiscard]] bool isTextBuffer() const;
    [[nodiscard]] ByteView blockBytes() const { return searched_.from(0, window_.blockSize()); }

    const CollationData& data_;
    const io::MediaStream& window_;
    BlockNumber block_;
    ByteView searched_;
    /// A block may be full of tags, and the answer is the same for them all.
    mutable std::optional<bool> isText_;
};

}  // namespace Reassembly
