#include "ui_driver/bridge/Drives.h"

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "utils/Diagnostics.h"

namespace Reassembly::bridge {

std::vector<DriveEntry> getAvailableDrives(WindowsDriveInfo& drives) {
    const auto names = drives.getAvailableDrives();
    if (!names) {
        diagnose("_ERROR_ List of drives is NULL");
        return {};
    }

    std::vector<DriveEntry> listed;
    for (const std::u16string& name : *names) {
        const DriveKind kind = drives.getDriveKind(name);
        const uint64_t size = kind == DriveKind::Other ? 0 : drives.getDriveSizeLowLevel(name);
        if (size != 0) listed.push_back({name, drives.getVolumeLabel(name), drives.getDriveType(name), kind, size});
    }
    if (listed.empty()) diagnose("_ERROR_ No recoverable drives found, total number of drives is: ", names->size());
    return listed;
}

int64_t getFileSizeOfDiskImage(const std::u16string& path) {
    const std::filesystem::path file = platform::pathFromUtf8(toUtf8(path));
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (!error) return static_cast<int64_t>(size);
    diagnose(std::filesystem::exists(file, error) ? "_ERROR_ Path is not a regular file"
                                                  : "_ERROR_ Path does not exist");
    return 0;
}

std::u16string getFolder() {
    return platform::chooseFolder(u"Select A Directory");
}

bool showFolder(const std::u16string& path) {
    diagnose("explorer.exe ", path);
    const bool shown = platform::openFolder(platform::pathFromUtf8(toUtf8(path)));
    diagnose(shown ? "worked " : "failed");
    return shown;
}

}  // namespace Reassembly::bridge
