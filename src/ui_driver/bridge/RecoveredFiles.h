#pragma once

#include "ui_driver/bridge/BridgeState.h"

// Listing what was found, and asking about one file.

namespace Reassembly::bridge {

/// Starts a walk over the ids that the current partition's store received since the last walk was started.
bool isRecoveredAvailable(BridgeState& state);
/// The walk's next id; nothing at its end, and after a stop.
std::optional<RecordId> getHeaderIDOfRecovered(BridgeState& state);

/// The record with that id, if it is in that state; valid until the next call into the bridge. When there is one,
/// `state.poRFM` is ready to be asked about it.
[[nodiscard]] const FileRecord* lookupFileRecord(BridgeState& state, const FileKey& key);

/// The long name as it is stored, else the short name, read as Latin-1. Empty when there is neither.
[[nodiscard]] std::u16string getFileName(const FileRecord& record);
/// For a file that was found intact, the size that its content gives, or 0 if it cannot be read; else the record's.
[[nodiscard]] int64_t getRecoveredSize(BridgeState& state, const FileRecord& record);
/// In seconds since 1970; 0 when the record has no time.
[[nodiscard]] int64_t getModificationDate(const FileRecord& record);

/// Copies the file's blocks to `path`: all of them, or the first `sizeLimit` bytes if that is positive. Leaves the
/// outcome in `state.pnSaveError`, and no half-written file.
bool savePhoto(BridgeState& state, const FileKey& key, int64_t sizeLimit, const std::u16string& path);

}  // namespace Reassembly::bridge
