#pragma once

#include "disk/partitions/PartitionContainer.h"
#include "io/BasicInputStream.h"

namespace Reassembly {

/// Fills in the drive's vendor, product, serial number and bus. Does nothing for an image file or a closed stream.
void queryStorageDescriptor(const io::BasicInputStream& stream, PartitionContainer& container);

}  // namespace Reassembly
