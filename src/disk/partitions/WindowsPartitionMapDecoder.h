#pragma once

#include <vector>

#include "disk/partitions/PartitionMapDecoder.h"

namespace Reassembly {

/// The master boot record, and the chain of extended boot records that holds its logical partitions.
class WindowsPartitionMapDecoder final : public PartitionMapDecoder {
public:
    using PartitionMapDecoder::PartitionMapDecoder;

    bool decode(io::MediaStream& window) override;

private:
    /// Adds the partitions of the extended boot record at `sector`, and appends the records that it links to.
    bool decodeExtended(io::MediaStream& window, BlockNumber sector, std::vector<BlockNumber>& pending);

    BlockNumber extendedBase_ = 0;  ///< The extended partition's first sector, which all links count from.
};

}  // namespace Reassembly
