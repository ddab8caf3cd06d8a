#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Reassembly::platform {

/// Numbered as Java knows them.
enum class DriveType : int32_t {
    Unknown = 0,
    NoRootDirectory = 1,  ///< What a whole disk is, and a letter that is not in use.
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

/// A set of drive letters: bit 0 is A.
using LetterMask = uint32_t;

struct PhysicalDisk {
    uint32_t number;
    std::u16string path;  ///< What `openRawDevice` takes.
};

/// Where a volume lies on a disk.
struct VolumeExtent {
    uint32_t diskNumber;
    int64_t startOffset;
};

/// One notice that the machine's drives have changed.
struct DeviceEvent {
    enum class What { Arrival, Removal, ConfigurationChanged, MediaChanged };
    enum class Device { Other, Volume, Disk };

    What what;
    Device device = Device::Other;
    LetterMask letters = 0;  ///< Of a volume event.
    bool mediaOnly = false;  ///< A medium came or went, and its drive stays.
};

/// The machine's disks, its volumes by letter, and notice of their coming and going. Any thread may call.
class DriveSystem {
public:
    using Listener = std::function<void(const DeviceEvent&)>;

    struct Letters {
        LetterMask mask = 0;
        int error = 0;  ///< The system's error number, or 0.
    };

    virtual ~DriveSystem() = default;

    [[nodiscard]] virtual Letters logicalDrives() = 0;
    [[nodiscard]] virtual std::vector<PhysicalDisk> physicalDisks() = 0;

    /// What `openRawDevice` takes.
    [[nodiscard]] virtual std::u16string volumePath(char16_t letter) = 0;
    /// Each of these is empty, or 0, when the system does not say.
    [[nodiscard]] virtual std::vector<VolumeExtent> volumeExtents(char16_t letter) = 0;
    [[nodiscard]] virtual std::u16string volumeLabel(char16_t letter) = 0;
    [[nodiscard]] virtual uint64_t volumeTotalBytes(char16_t letter) = 0;
    [[nodiscard]] virtual uint64_t deviceSize(const std::u16string& path) = 0;
    [[nodiscard]] virtual DriveType driveType(char16_t letter) = 0;

    /// Keeps the calling thread and tells `listener` of every change on it. False when that cannot be set up.
    virtual bool watch(const Listener& listener) = 0;
    /// Withdraws from the notices. On Linux `watch` then returns; on Windows it lasts as long as its window.
    virtual void stopWatching() = 0;
};

[[nodiscard]] std::unique_ptr<DriveSystem> makeDriveSystem();

}  // namespace Reassembly::platform
