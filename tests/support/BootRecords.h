#pragma once

#include <vector>

#include "support/Bytes.h"

// Partition tables in boot records, written byte by byte: for what no partitioning tool would make.

namespace Reassembly::test {

/// An entry of a boot record's partition table, its sectors counted as the table counts them.
struct Slot {
    uint8_t type = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    uint8_t status = 0;
};

/// Writes the entries, at most four, and the signature into a sector of the disk.
void putBootRecord(Bytes& disk, size_t sector, const std::vector<Slot>& slots);

/// A disk of that many sectors whose extended partition, from sector 2048 on, is a chain of `records` boot records.
/// Each describes a logical partition of one sector right behind it, and links to the next record.
[[nodiscard]] Bytes chainedLogicalPartitions(int64_t sectors, int64_t records);

}  // namespace Reassembly::test
