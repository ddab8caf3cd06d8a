#pragma once

#include "ui_driver/bridge/BridgeState.h"

// Start-up, progress, stop and shutdown.

namespace Reassembly::bridge {

bool firstCall();
/// Resets the bridge, and gives it a new recovered-file manager.
bool initializePhotos(BridgeState& state);

/// The percentage of what is running. Any thread may call.
int32_t getProgress(BridgeState& state);
/// Takes effect when the running operation next looks. Any thread may call.
void stopProcess(BridgeState& state);

/// Ends the scan of the current partition. Its records stay readable for as long as their files are there, but no
/// store holds a file mapped any more.
void closeCorvane(BridgeState& state);
/// Ends the work with the drive. The store's files stay on disk.
void closeEverything(BridgeState& state);

}  // namespace Reassembly::bridge
