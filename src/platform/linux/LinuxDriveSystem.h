#pragma once

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/DriveSystem.h"
#include "platform/linux/FileDescriptor.h"

namespace Reassembly::platform {

/// The block devices of sysfs. Whole devices are the disks; their partitions get the letters C to Z. A device keeps
/// its number or its letter for as long as it is there. The kernel's uevents are the change notice.
class LinuxDriveSystem final : public DriveSystem {
public:
    /// `root` is the folder that holds sys/ and dev/.
    explicit LinuxDriveSystem(std::filesystem::path root = "/");

    Letters logicalDrives() override;
    std::vector<PhysicalDisk> physicalDisks() override;
    std::u16string volumePath(char16_t letter) override;
    std::vector<VolumeExtent> volumeExtents(char16_t letter) override;
    std::u16string volumeLabel(char16_t letter) override;
    uint64_t volumeTotalBytes(char16_t letter) override;
    uint64_t deviceSize(const std::u16string& path) override;
    DriveType driveType(char16_t letter) override;
    bool watch(const Listener& listener) override;
    void stopWatching() override;

    /// Looks at the devices again and tells the listener what came and went since `logicalDrives` or the last call.
    void reportChanges(const Listener& listener);

private:
    /// Kernel names ("sda", "sda1") by disk number, or by the bit number of a letter.
    using Slots = std::map<uint32_t, std::string>;

    void rescan();
    [[nodiscard]] std::string partitionOf(char16_t letter);
    [[nodiscard]] std::string diskOf(const std::string& partition) const;
    [[nodiscard]] uint64_t numberIn(const std::string& device, const char* attribute) const;
    [[nodiscard]] std::u16string pathOf(const std::string& device) const;

    const std::filesystem::path root_;
    const std::filesystem::path devices_;
    const FileDescriptor stopSignal_;
    std::mutex lock_;
    Slots disks_;
    Slots volumes_;
    Slots reportedVolumes_;
};

}  // namespace Reassembly::platform
