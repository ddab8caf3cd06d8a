#pragma once

#include <span>
#include <vector>

#include "io/Fragment.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// The input of a JPEG decode: memory chunks and fragments, read in place as one stream. Borrows them all.
class JpegByteSource {
public:
    JpegByteSource() = default;
    explicit JpegByteSource(ByteView data) { addChunk(data); }
    explicit JpegByteSource(const Fragment& fragment) { addFragment(fragment); }
    explicit JpegByteSource(std::span<const Fragment* const> fragments) { addFragments(fragments); }

    /// Empty input is ignored. `unit` is the size of the blocks that `fragmentIdAt` counts in memory.
    void addChunk(ByteView data, uint32_t unit = 1);
    void addFragment(const Fragment& fragment);
    void addFragments(std::span<const Fragment* const> fragments);
    /// Adds the unread bytes to another source.
    void appendTo(JpegByteSource& other) const;
    void release() { *this = {}; }

    [[nodiscard]] uint64_t total() const { return total_; }
    [[nodiscard]] uint64_t consumed() const { return position_.consumed; }
    [[nodiscard]] uint64_t remaining() const { return total_ - position_.consumed; }

    /// 0 for a source that began with a memory chunk, and for an empty one.
    [[nodiscard]] BlockNumber firstFragmentId() const { return firstFragmentId_; }
    /// The id of the fragment in which reading stood `back` bytes ago, or of the earliest that is not discarded. For a
    /// source that began with a memory chunk, that position in the chunk's units. 0 before the first read.
    [[nodiscard]] BlockNumber fragmentIdAt(uint64_t back) const;

    /// When the bytes are not there, these give 0 and do not move.
    uint8_t readByte();
    uint16_t readU16();
    [[nodiscard]] uint8_t peekByte();
    [[nodiscard]] uint16_t peekU16();
    /// False, without moving, when fewer bytes remain.
    bool skip(uint64_t count);

    /// Skips FF bytes, at most `limit` of them, and returns how many.
    uint64_t skipFfBytes(uint64_t limit);
    /// Standing on a run of FF bytes, moves to the last of them: the others only fill (T.81 B.1.1.2).
    void skipFillBytes();
    /// Gives a bit reader the next stretch of entropy-coded bytes, with stuffing removed (T.81 F.1.2.3). Empty at the
    /// end of the input and at a marker, which stays unread; so does a final FF, which may begin one.
    [[nodiscard]] std::span<const uint8_t> fillBits();

    void savePosition() { mark_ = position_; }
    void restorePosition() { position_ = mark_; }
    /// Forgets what has been read, so that a copy costs the same however long the stream. Saves the position.
    void discardConsumed();

private:
    /// A chunk or a fragment.
    struct Piece {
        FragmentByteIterator bytes;
        /// The offset in the stream at which it ends.
        uint64_t end = 0;
        BlockNumber fragmentId = 0;
    };

    struct Position {
        FragmentByteIterator cursor;
        /// The piece that follows the cursor's.
        size_t nextPiece = 0;
        uint64_t consumed = 0;
    };

    /// `unit` is 0 for a fragment.
    void addPiece(FragmentByteIterator bytes, uint64_t size, BlockNumber fragmentId, uint32_t unit);
    /// The next bytes that lie side by side in memory. Empty only at the end.
    std::span<const uint8_t> contiguousBytes();
    /// Moves over at most that many.
    void advance(size_t count);

    std::vector<Piece> pieces_;
    /// Those of the first piece.
    BlockNumber firstFragmentId_ = 0;
    uint32_t unit_ = 0;
    uint64_t total_ = 0;
    Position position_;
    Position mark_;
};

}  // namespace Reassembly
