#pragma once

#include "ui_driver/bridge/BridgeState.h"

// Opening a medium, and preparing one of its partitions. All of it needs `initializeCollation` first.

namespace Reassembly::bridge {

/// `path` is a drive's name or an image file's path. A `diskSize` of 0 means: measure it.
bool analyzeDrive(BridgeState& state, const std::u16string& path, int64_t diskSize);
/// For a medium that was taken out and put back: partitions, records and the scan's position stay.
bool reOpenDrive(BridgeState& state, const std::u16string& path);

/// Makes the partition current. Drops the engine object, and the partition's store if it had one.
bool analyzePartition(BridgeState& state, int32_t partition);
/// A `segmentSize` of 0 means 4 MiB.
bool setPIM(BridgeState& state, const std::u16string& storeFile, int32_t segmentSize, int32_t partition);
/// Fixes the current partition's geometry for everything that reads its files.
bool createPartitionObjects(BridgeState& state);

/// These replace the current partition's geometry with the user's. Only the last also renews its objects.
void overrideDisk(BridgeState& state, int32_t clusterSize, int64_t offset, const std::u16string& path);
void overrideDiskImage(BridgeState& state, int32_t clusterSize, int64_t offset, const std::u16string& path);
bool overridePartition(BridgeState& state, int32_t clusterSize, int64_t offset);

}  // namespace Reassembly::bridge
