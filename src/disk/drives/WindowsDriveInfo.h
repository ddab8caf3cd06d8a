#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/DriveSystem.h"

namespace Reassembly {

/// Numbered as Java knows them.
enum class DriveKind : int32_t { Other = -1, PhysicalDisk = 2, Volume = 3 };

/// The drives that the user can choose from, by name: "C" for a volume, "PhysicalDrive0" for a whole disk. The names
/// are Windows's on every platform. Any thread may call.
class WindowsDriveInfo {
public:
    using Name = std::u16string;

    explicit WindowsDriveInfo(std::unique_ptr<platform::DriveSystem> system = platform::makeDriveSystem())
        : system_(std::move(system)) {}
    ~WindowsDriveInfo() { stopDriveNotification(); }

    /// Builds the lists, then keeps the calling thread to follow the changes. Returns 1 when it cannot follow them
    /// (the lists stay usable), and 0 when it has ended.
    int startDriveNotification();
    void stopDriveNotification();
    [[nodiscard]] bool hasStarted() const { return started_; }
    /// A drive or a medium may have come or gone since `getAvailableDrives`.
    [[nodiscard]] bool hasChanged() const { return changed_; }

    /// Nothing before the start.
    [[nodiscard]] std::optional<std::set<Name>> getAvailableDrives();

    [[nodiscard]] std::u16string getVolumeLabel(const Name& name) const;
    [[nodiscard]] platform::DriveType getDriveType(const Name& name) const;
    [[nodiscard]] DriveKind getDriveKind(const Name& name) const;
    /// In bytes; 0 when unknown.
    [[nodiscard]] uint64_t getDriveSizeLowLevel(const Name& name) const;
    /// What to open in order to read the drive. Any other name, such as an image file's, comes back as it is.
    [[nodiscard]] std::u16string getDevicePath(const Name& name) const;
    /// The path's first character: the letter of an absolute Windows path.
    [[nodiscard]] static Name getDriveNameForPath(const std::u16string& path) { return path.substr(0, 1); }

private:
    [[nodiscard]] uint64_t getVolumeTotalBytes(const Name& name) const;
    [[nodiscard]] uint64_t getGeometrySize(const Name& name) const;
    void beforeRegister();
    void onDeviceChange(const platform::DeviceEvent& event);

    // These need the lock held.
    void refreshPhysicalDrives();
    void UpdateDevice(char16_t letter, platform::DeviceEvent::What what);
    void addVolumeExtents(char16_t letter);
    void removeVolumeExtents(char16_t letter);
    [[nodiscard]] std::u16string pathOf(const Name& name) const;

    const std::unique_ptr<platform::DriveSystem> system_;
    std::atomic<bool> started_ = false;
    std::atomic<bool> changed_ = false;
    std::atomic<bool> watching_ = false;

    mutable std::mutex lock_;
    std::set<Name> _drives;
    std::map<Name, std::u16string> physicalDrivePaths_;
    std::multimap<Name, char16_t> volumesOfDisks_;
};

}  // namespace Reassembly
