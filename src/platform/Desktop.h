#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What the application asks of the process and of the user's desktop. No shell is involved in any of it.

namespace Reassembly::platform {

/// Returns the system's error number, or 0. Only Windows has such a switch; elsewhere there is nothing to do.
[[nodiscard]] int enableLowFragmentationHeap();

/// The results of `keepAwake`, numbered as Java knows them.
enum class ExecutionState : uint32_t { Failed = 0, MaySleep = 0x80000000, KeptAwake = 0x80000001 };

/// Keeps the machine from going to sleep, or lets it again. Returns the state before.
ExecutionState keepAwake(bool awake);

/// Lets the user pick a folder, and waits for that. Empty when they pick none or there is no chooser.
[[nodiscard]] std::u16string chooseFolder(const std::u16string& title);

/// Shows a folder in the file manager. Refuses anything but a folder, which a file manager might run.
[[nodiscard]] bool openFolder(const std::filesystem::path& folder);

}  // namespace Reassembly::platform
