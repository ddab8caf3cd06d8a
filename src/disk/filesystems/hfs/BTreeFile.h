#pragma once

#include <functional>

#include "disk/filesystems/SectorCursor.h"
#include "disk/filesystems/hfs/HFSVolume.h"

namespace Reassembly::hfs {

/// Reads the catalog or the extents-overflow file node by node as they lie, following no link, so that a damaged node
/// costs only its own records. Borrows the window.
class BTreeFile {
public:
    /// Receives a leaf record, from its key to the end of its node. A `stale` one is left over in a node that the
    /// tree has given up: an old copy of a record that lives elsewhere, or the last trace of a deleted one.
    using Visitor = std::function<void(ByteView record, bool stale)>;

    BTreeFile(io::MediaStream& window, const HFSVolume& volume, const Fork& file);

    /// False when none of the file lies on the medium.
    [[nodiscard]] bool isMapped() const { return sectors_.size() > 0; }

    /// Visits the records of the tree, then the stale ones. A node that cannot be read ends the walk with false.
    [[nodiscard]] bool forEachRecord(const Visitor& visit);

    /// After a failed walk: the first sector of the node that ended it.
    [[nodiscard]] BlockNumber missingSector() const { return missingSector_; }

private:
    [[nodiscard]] int64_t nodeSectors() const { return std::ssize(node_) / kSectorBytes; }
    [[nodiscard]] int64_t nodeCount() const { return sectors_.size() / nodeSectors(); }
    [[nodiscard]] bool readNode(int64_t index);
    void readNodeMap();
    [[nodiscard]] bool isFree(int64_t index) const;
    [[nodiscard]] bool visitLeaves(bool freeNodes, const Visitor& visit);

    SectorCursor sectors_;
    BlockNumber firstSectorBeyond_;
    std::vector<uint8_t> node_;
    std::vector<uint8_t> nodeMap_;  ///< A bit for each node that is in use. It may be too short.
    BlockNumber missingSector_ = kNoBlock;
};

}  // namespace Reassembly::hfs
