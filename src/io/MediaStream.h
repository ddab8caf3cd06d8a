#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "io/BlockLayout.h"
#include "io/FileSystemConfiguration.h"
#include "io/InputStream.h"

namespace Reassembly::io {

class ChunkPool;

/// The part of a partition that is in memory.
///
/// `map` plans a layout as pieces of at most one chunk and loads pieces until the memory limit is reached; `forward`
/// goes on with the plan. A piece goes into the room that the pieces before it left in their chunk, and is cut short
/// to fit it, so that a layout of many short ranges, as the free space of a used volume is, fills the memory as one
/// long range would: were each piece given a chunk of its own, a few ranges more than the limit has chunks would push
/// their blocks into a window of their own, where they could not join the pieces before them. A chunk goes back to the
/// pool once every piece in it has been dropped. The window copies the configuration and borrows the stream. One
/// thread at a time.
class MediaStream {
public:
    MediaStream(const FileSystemConfiguration& configuration, InputStream& stream);
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;
    ~MediaStream();

    /// Opens the stream, unless it is open, and measures it.
    bool open(const std::u16string& path);
    /// Frees all memory and leaves the stream open for its other users. Always true.
    bool close();

    /// Drops what is loaded, plans `layout` and loads its first window. False when nothing could be read.
    bool map(const BlockLayout& layout);
    /// Drops what is loaded and loads the next window.
    bool forward();
    /// Drops the chunks that lie wholly inside `done` and loads more into their room. False when there are none, and
    /// when nothing more could be loaded.
    bool forward(const BlockRange& done);

    /// The bytes of a loaded block, or an empty span. Valid until the block's chunk is dropped.
    [[nodiscard]] std::span<const uint8_t> find(BlockNumber block) const;
    /// Like `find`, but up to the end of the block's chunk: the blocks that follow it in memory.
    [[nodiscard]] std::span<const uint8_t> findRun(BlockNumber block) const;

    [[nodiscard]] BlockLayout getInMemoryBlockLayout() const;
    /// True while part of the plan has not been loaded yet.
    [[nodiscard]] bool hasMoreToLoad() const { return unloaded_.isValid(); }
    /// True when the medium ends with the loaded blocks, as an image that was cut short may do before the plan does.
    [[nodiscard]] bool holdsEndOfMedium() const;
    /// True when a piece of the current plan came only in part, so that the rest of its blocks were passed over.
    [[nodiscard]] bool hadShortRead() const { return hadShortRead_; }

    /// The layout of the last `map` that succeeded.
    [[nodiscard]] const BlockLayout& mappedLayout() const { return mappedLayout_; }
    /// The number of blocks in all the layouts that this window has planned.
    [[nodiscard]] int64_t plannedBlocks() const { return plannedBlocks_; }
    [[nodiscard]] int64_t loadedBlocks() const;
    [[nodiscard]] int32_t blockSize() const { return configuration_.blockSize; }
    [[nodiscard]] const FileSystemConfiguration& configuration() const { return configuration_; }
    [[nodiscard]] InputStream& stream() const { return stream_; }
    /// The medium's length in bytes, once `open` has been called.
    [[nodiscard]] int64_t streamSize() const { return streamSize_; }

    /// A measure of the work that the window's readers have done: about the bytes that `find` and the `WindowReader`s
    /// have handed out.
    [[nodiscard]] int64_t effort() const { return effort_; }
    void addEffort(size_t bytes) const { effort_ += static_cast<int64_t>(bytes); }

private:
    /// A piece in memory.
    struct Chunk {
        const uint8_t* bytes;
        int64_t slot;  ///< The chunk of the memory limit that the piece takes room in.
    };
    using Chunks = std::map<BlockRange, Chunk>;
    /// A chunk's worth of the memory limit.
    struct Slot {
        uint8_t* pooled;  ///< Null while the pieces in it are a memory-based stream's own bytes.
        int32_t pieces;
    };
    using Slots = std::map<int64_t, Slot>;

    void planPieces(const BlockLayout& layout);
    [[nodiscard]] BlockRange nextPiece() const;
    void advancePlan(const BlockRange& piece);
    bool seekToNextPiece(std::string_view failure);
    bool load();
    int64_t readPiece(const BlockRange& piece, Chunk& chunk);
    /// The slot for the piece: the one being filled while it has room, else a new one, with a chunk of the pool when
    /// the piece `needsMemory`. The end of the slots when the pool has no chunk.
    Slots::iterator slotFor(const BlockRange& piece, bool needsMemory);
    /// Gives the slot's chunk back to the pool.
    void forget(Slots::iterator slot);
    /// The whole blocks left in the chunk being filled.
    [[nodiscard]] int64_t roomLeft() const;
    [[nodiscard]] bool isFull() const;
    Chunks::iterator release(Chunks::iterator chunk);
    void releaseAll();

    FileSystemConfiguration configuration_;
    InputStream& stream_;
    int64_t streamSize_ = 0;
    std::unique_ptr<ChunkPool> pool_;
    Chunks chunks_;
    /// The chunks that count towards the memory limit, by number.
    Slots slots_;
    int64_t lastSlot_ = 0;
    /// The slot that the next piece goes into while it has room, and the bytes of it that are in use.
    std::optional<int64_t> filling_;
    size_t filled_ = 0;

    BlockLayout plan_;
    BlockRange unloaded_;  ///< What is left of the plan's current range; empty at the end of the plan.
    BlockLayout mappedLayout_;
    int64_t plannedBlocks_ = 0;
    bool hadShortRead_ = false;
    mutable int64_t effort_ = 0;
};

}  // namespace Reassembly::io
