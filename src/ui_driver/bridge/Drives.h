#pragma once

#include <vector>

#include "disk/drives/WindowsDriveInfo.h"

// Choosing a medium and a folder. Any thread may call these.

namespace Reassembly::bridge {

struct DriveEntry {
    std::u16string name;
    std::u16string volumeLabel;
    platform::DriveType type;
    DriveKind kind;
    uint64_t size;
};

/// The drives that can be recovered from: those that are local, are no CD or RAM disk, and have a size.
[[nodiscard]] std::vector<DriveEntry> getAvailableDrives(WindowsDriveInfo& drives);

/// 0 when the path is not a regular file's.
[[nodiscard]] int64_t getFileSizeOfDiskImage(const std::u16string& path);

/// Empty when the user chooses none.
[[nodiscard]] std::u16string getFolder();
bool showFolder(const std::u16string& path);

}  // namespace Reassembly::bridge
