/*
 * Answers questions about Windows drives through Win32 calls, behind the `DriveSystem` that
 * `makeDriveSystem` hands out. Queries by letter use one of two path forms: `rootOf` for calls
 * that want a root directory, `volumePath` to open the volume itself. A failed size, label or
 * extent query shows only as zero or an empty result. The one lasting state is `window_`, shared
 * by `watch` and `stopWatching`.
 */
#include "platform/windows/DiskInterfaces.h"
#include "platform/windows/NotificationWindow.h"

namespace Reassembly::platform {
namespace {

std::wstring rootOf(char16_t letter) {
    return {static_cast<wchar_t>(letter), L':', L'\\'};
}

class WindowsDriveSystem final : public DriveSystem {
public:
    Letters logicalDrives() override {
        // A zero mask means failure, and only then is the error code read: after a success it
        // could be left over from an earlier call.
        const DWORD mask = ::GetLogicalDrives();
        return {mask, mask == 0 ? static_cast<int>(::GetLastError()) : 0};
    }

    std::vector<PhysicalDisk> physicalDisks() override { return listDiskInterfaces(); }

    // A backslash at the end would name the volume's root directory instead of the volume device.
    std::u16string volumePath(char16_t letter) override { return std::u16string(uR"(\\.\)") + letter + u':'; }

    /// The answer has room for one extent, so a volume that spans several disks gives none.
    std::vector<VolumeExtent> volumeExtents(char16_t letter) override {
        const auto answer =
            FileHandle::openShared(volumePath(letter)).ask<VOLUME_DISK_EXTENTS>(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);
        if (!answer || answer->NumberOfDiskExtents == 0) return {};
        return {{answer->Extents[0].DiskNumber, answer->Extents[0].StartingOffset.QuadPart}};
    }

    std::u16string volumeLabel(char16_t letter) override {
        ::SetErrorMode(SEM_FAILCRITICALERRORS);  // No dialog for a card reader without a card.
        wchar_t label[MAX_PATH];
        const bool known =
            ::GetVolumeInformationW(rootOf(letter).c_str(), label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0);
        return known ? fromNative(label) : u"";
    }

    uint64_t volumeTotalBytes(char16_t letter) override {
        ULARGE_INTEGER total{};
        return ::GetDiskFreeSpaceExW(rootOf(letter).c_str(), nullptr, &total, nullptr) ? total.QuadPart : 0;
    }

    uint64_t deviceSize(const std::u16string& path) override {
        const auto disk = FileHandle::openShared(path).ask<DISK_GEOMETRY_EX>(IOCTL_DISK_GET_DRIVE_GEOMETRY_EX);
        if (!disk) return 0;
        if (disk->DiskSize.QuadPart != 0) return disk->DiskSize.QuadPart;
        const DISK_GEOMETRY& geometry = disk->Geometry;
        // The cylinder count is 64 bits wide and widens the whole product: 1000 cylinders of 255
        // tracks, 63 sectors and 512 bytes make 8,225,280,000, too many for 32 bits.
        return static_cast<uint64_t>(geometry.Cylinders.QuadPart) * geometry.TracksPerCylinder *
               geometry.SectorsPerTrack * geometry.BytesPerSector;
    }

    DriveType driveType(char16_t letter) override {
        // The cast needs `DriveType` to number its values as `GetDriveTypeW` does.
        return static_cast<DriveType>(::GetDriveTypeW(rootOf(letter).c_str()));
    }

    bool watch(const Listener& listener) override { return window_.run(listener); }
    void stopWatching() override { window_.deregister(); }

private:
    NotificationWindow window_;
};

}  // namespace

std::unique_ptr<DriveSystem> makeDriveSystem() {
    return std::make_unique<WindowsDriveSystem>();
}

}  // namespace Reassembly::platform
