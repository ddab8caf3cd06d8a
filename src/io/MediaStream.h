#pragma once

#include <map>
#include <memory>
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
/// goes on with the plan. Every piece counts as a whole chunk, however short it is. The window copies the
/// configuration and borrows the stream. One thread at a time.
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
    struct Chunk {
        const uint8_t* bytes;
        uint8_t* pooled;  ///< Null when the bytes are a memory-based stream's own.
    };
    using Chunks = std::map<BlockRange, Chunk>;

    void planPieces(const BlockLayout& layout);
    [[nodiscard]] BlockRange nextPiece() const;
    void advancePlan(const BlockRange& piece);
    bool seekToNextPiece(std::string_view failure);
    bool load();
    int64_t readPiece(const BlockRange& piece, Chunk& chunk);
    Chunks::iterator release(Chunks::iterator chunk);
    void releaseAll();

    FileSystemConfiguration configuration_;
    InputStream& stream_;
    int64_t streamSize_ = 0;
    std::unique_ptr<ChunkPool> pool_;
    Chunks chunks_;

    BlockLayout plan_;
    BlockRange unloaded_;  ///< What is left of the plan's current range; empty at the end of the plan.
    BlockLayout mappedLayout_;
    int64_t plannedBlocks_ = 0;
    bool hadShortRead_ = false;
    mutable int64_t effort_ = 0;
};

}  // namespace Reassembly::io
