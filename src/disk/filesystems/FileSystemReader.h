#pragma once

#include <memory>
#include <vector>

#include "disk/filesystems/FileTableDecoder.h"

namespace Reassembly {

/// Finds the decoder that knows a partition's file system, and drives it. Borrows the entry and the stream.
/// Call `open`, `initialize`, `populateUnallocatedSpace` and `decode` in this order.
class FileSystemReader {
public:
    /// The entry's configuration still counts sectors from the partition's first byte.
    FileSystemReader(PartitionEntry& entry, io::InputStream& stream);

    bool open(const std::u16string& path) { return window_.open(path); }
    bool close() { return window_.close(); }

    /// True when a decoder recognised the partition: the entry's configuration then addresses its clusters.
    /// Otherwise the geometry is what it was, the type is unknown and all of the partition counts as free.
    bool initialize();

    /// After each of these the entry's unallocated layout holds the free space, as far as the medium reaches.
    bool populateUnallocatedSpace();
    TableDecodeResult decode();

private:
    [[nodiscard]] FileTableDecoder* findDecoder();
    void treatAsUnknown();
    void dropFreeSpaceBeyondMedium();

    PartitionEntry& entry_;
    io::MediaStream window_;
    std::vector<std::unique_ptr<FileTableDecoder>> decoders_;
    FileTableDecoder* active_ = nullptr;
    BlockNumber firstClusterBeyondMedium_ = 0;
};

}  // namespace Reassembly
