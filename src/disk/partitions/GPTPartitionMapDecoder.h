#pragma once

#include "disk/partitions/PartitionMapDecoder.h"

namespace Reassembly {

/// The GUID partition table (UEFI, chapter 5). Its checksums are not tested: a damaged table still helps.
class GPTPartitionMapDecoder final : public PartitionMapDecoder {
public:
    using PartitionMapDecoder::PartitionMapDecoder;

    bool decode(io::MediaStream& window) override;
};

}  // namespace Reassembly
