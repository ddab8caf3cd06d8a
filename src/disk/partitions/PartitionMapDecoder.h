#pragma once

#include "disk/partitions/PartitionContainer.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// Reads one kind of partition map into a container, which it borrows.
class PartitionMapDecoder {
public:
    explicit PartitionMapDecoder(PartitionContainer& container) : container_(container) {}
    virtual ~PartitionMapDecoder() = default;

    /// True when the map is of this kind. The window counts 512-byte sectors from the start of the drive and holds
    /// sectors 0 to 10; a decoder may map others. Partitions that were added before a failure stay.
    virtual bool decode(io::MediaStream& window) = 0;

protected:
    [[nodiscard]] PartitionContainer& container() const { return container_; }

private:
    PartitionContainer& container_;
};

}  // namespace Reassembly
