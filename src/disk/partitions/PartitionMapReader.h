#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "disk/partitions/PartitionMapDecoder.h"
#include "io/BasicInputStream.h"

namespace Reassembly {

/// Lists a drive's partitions, and with them the gaps between them, so that every sector can be scanned.
/// Borrows the container and the stream. Call `initialize`, `open` and `decode` in this order.
class PartitionMapReader {
public:
    /// A `diskSize` of 0 means: measure the stream.
    PartitionMapReader(PartitionContainer& container, int64_t diskSize, io::BasicInputStream& stream);

    /// Fails only for lack of memory.
    bool initialize();
    /// Opens the stream, which stays open when the reader has gone.
    bool open(const std::u16string& path);
    /// Fails only when the drive's first sectors cannot be read. A drive without a map becomes one partition.
    bool decode();
    void close();

private:
    void addUnpartitionedSpace();

    PartitionContainer& container_;
    io::BasicInputStream& stream_;
    std::optional<io::MediaStream> window_;
    std::vector<std::unique_ptr<PartitionMapDecoder>> decoders_;
};

}  // namespace Reassembly
