#pragma once

#include <map>

#include "disk/filesystems/hfs/HFSVolume.h"

namespace Reassembly::hfs {

/// The extents for which a file's own record had no room. Only those of data forks are kept.
class ExtentsOverflow {
public:
    /// Takes in a leaf record of the extents-overflow file. Of two for the same part of a file, the first holds.
    void add(ByteView record, FileSystemType kind);

    /// Moves a file's further extents to its fork, in the order of the file, until it is whole or a record is missing.
    void complete(NodeId file, Fork& fork);

private:
    /// By file, and by the number of the file's blocks that come before them.
    std::map<std::pair<NodeId, int64_t>, io::FileLayout> extents_;
};

}  // namespace Reassembly::hfs
