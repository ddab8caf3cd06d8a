#pragma once

#include <span>

#include "ui_driver/bridge/BridgeState.h"

// The long operations on the current partition, in the order of a run.

namespace Reassembly::bridge {

/// Starts afresh with a new engine object and a new disk object. Reads the probability tables.
bool initializeCollation(BridgeState& state);

/// Records every live and deleted file of the file table, and finds the free space.
bool decodeFileTable(BridgeState& state);
/// Chooses what to scan: the free space if that is asked for and known, else all clusters. False when there is nothing.
bool determineBlocksForMapping(BridgeState& state, bool freeSpaceOnly);
/// Corrects the types of live files by their first bytes.
bool validatePhotoExtn(BridgeState& state);
/// Confirms deleted photos by decoding them, and takes their blocks out of those to scan.
bool logCarve(BridgeState& state);

void setFragweaveParams(BridgeState& state, const FragweaveParams& params);
/// Loads the first window of the blocks to scan. `partition` must be the current one.
bool mappingCollationMemory(BridgeState& state, int32_t partition);
/// Carves the window.
bool startCollation(BridgeState& state);
[[nodiscard]] bool isThereMoreToMap(const BridgeState& state);
bool mapNextBlocksInDisk(BridgeState& state, bool fragweaveOn);

/// Both record the window's incomplete images, the first after reassembling its JPEGs. 1, or -1 on failure.
int32_t recoverAllImages(BridgeState& state);
int32_t dontRecoverFragmented(BridgeState& state);

/// Grows carved files of these types to the size that their headers give. No types means the usual ones.
bool startSizeCarver(BridgeState& state, std::span<const FileType> types);

}  // namespace Reassembly::bridge
