#pragma once

#include "disk/partitions/PartitionMapDecoder.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// The Apple partition map (Inside Macintosh: Devices, chapter 3): a driver descriptor, then one entry a block.
class ApplePartitionMapDecoder final : public PartitionMapDecoder {
public:
    using PartitionMapDecoder::PartitionMapDecoder;

    bool decode(io::MediaStream& window) override;

private:
    struct MapEntry {
        uint32_t entriesInMap;
        uint32_t firstBlock;
        uint32_t blockCount;
    };

    /// Nothing when the block is no entry.
    static std::optional<MapEntry> convertEntry(ByteView block);
};

}  // namespace Reassembly
