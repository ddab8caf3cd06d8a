#pragma once

#include <span>

#include "carving/collation/CollationEngine.h"
#include "carving/collation/ContainerMgmt.h"
#include "carving/reassembly/Path.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// One move of the collation window: erases the records that are done with, then loads more of the partition into
/// the room that they leave. Borrows all that it is given.
class WindowMove {
public:
    WindowMove(io::MediaStream& window, CollationEngine& engine, const ContainerMgmt& bins, int32_t blockSize)
        : window_(window), engine_(engine), bins_(bins), blockSize_(blockSize) {}

    /// Unless `all` is set, incomplete JPEG headers stay: their other pieces may be in the blocks to come.
    void eraseCollationHeaders(bool all);
    /// Erases the records of the paths that are complete or closed. None of the paths may be used afterwards.
    void eraseFragweavedPaths(std::span<const Path> paths);

    /// With `keepUnfinished`, drops only what was erased, if that makes any room. Otherwise all records go, and all
    /// blocks but those of the edge header. False when nothing more could be loaded.
    [[nodiscard]] bool forward(bool keepUnfinished);
    /// True when `forward` had to drop the edge header with the rest.
    [[nodiscard]] bool lostEdgeHeader() const { return lostEdgeHeader_; }

private:
    void erasePath(const Path& path);
    void forwardOver(const io::BlockLayout& ranges);
    void forwardToEdgeHeader(io::BlockRange edge);

    io::MediaStream& window_;
    CollationEngine& engine_;
    const ContainerMgmt& bins_;
    int32_t blockSize_;
    io::BlockLayout erased_;
    int64_t freedBytes_ = 0;
    bool lostEdgeHeader_ = false;
};

}  // namespace Reassembly
