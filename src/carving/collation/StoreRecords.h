#pragma once

#include "carving/collation/Header.h"
#include "carving/reassembly/Path.h"
#include "disk/CorvaneTools.h"

/// The tools that turn what carving found into layouts and records of the store.
namespace Reassembly::CorvaneTools {

/// Inserts one range for each run of consecutive blocks.
void clustersToBlockLayout(std::span<const MemoryBlock* const> blocks, io::BlockLayout& out);
/// Adds one range for each run of consecutive blocks, in the fragment's order.
void fragmentToFileLayout(const Fragment& fragment, io::FileLayout& out);

// A file that the store already knows to begin at the same block lends the new record its name, times and parent.
// It is replaced by the new record, unless it is a deleted file: those stay as they are. Both functions return false
// when the store fails, and expect a header that has a block.

/// Stores a header alone, in the state `CarvedHeader`. It is intact when it reached its expected size.
bool insertHeader(PartitionInformationManager& store, const Header& header);
/// Stores a path, in the state `Reassembled`. It is intact when the path is complete.
bool insertPath(PartitionInformationManager& store, const Path& path);

}  // namespace Reassembly::CorvaneTools
