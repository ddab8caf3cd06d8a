/*
 * Presents the block devices of sysfs as numbered disks and lettered volumes. A rescan, made when
 * drives are listed or a block event arrives, updates two slot tables under lock_; questions about
 * a letter are answered from the last scan, with the details read afresh from sysfs. The watching
 * thread sleeps on a netlink socket and an eventfd, and reports the difference between the volumes
 * last reported and those found now.
 */
#include "platform/linux/LinuxDriveSystem.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/linux/Sysfs.h"
#include "utils/Diagnostics.h"

namespace Reassembly::platform {
namespace {

namespace fs = std::filesystem;

/// sysfs counts in these, whatever a device's own sectors are.
constexpr uint64_t kSysfsSector = 512;
constexpr uint32_t kKernelEvents = 1;

// A folder that cannot be read gives an empty list, and an error on the way ends the loop, since
// increment then yields the end iterator.
std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(folder, error); entry != fs::directory_iterator(); entry.increment(error)) {
        entries.push_back(entry->path());
    }
    return entries;
}

/// Frees the slots of the devices that are gone, and gives each new one the lowest free slot up to `last`.
void assignSlots(std::map<uint32_t, std::string>& slots, std::set<std::string> present, uint32_t first, uint32_t last) {
    // The predicate also strikes each known device from `present`, which leaves just the new ones
    // for the loop below. With slots 2: sda1 and 3: sdb1, and sdb1 and sdc1 present, sda1 is
    // dropped, sdb1 keeps 3 and sdc1 gets 2.
    std::erase_if(slots, [&](const auto& slot) { return present.erase(slot.second) == 0; });
    for (const std::string& device : present) {
        while (slots.contains(first)) ++first;
        // Devices beyond the last slot are left out until a later scan finds room.
        if (first <= last) slots[first] = device;
    }
}

/// Undoes the \xNN with which udev writes blanks and slashes in the name of a link.
std::string unescapeLabel(std::string label) {
    // Four characters become one, and the search goes on behind it, so that a decoded backslash is
    // not taken for the start of another escape.
    for (size_t at = label.find("\\x"); at != std::string::npos; at = label.find("\\x", at + 1)) {
        label.replace(at, 4, 1, static_cast<char>(std::strtol(label.substr(at + 2, 2).c_str(), nullptr, 16)));
    }
    return label;
}

/// Reads one uevent. When events were lost, any of them may have been a block device's.
bool receiveBlockEvent(const FileDescriptor& socket) {
    char message[8192];
    // The poll may have woken for the stop signal alone; without MSG_DONTWAIT this would then
    // block and the stop would go unseen.
    const ssize_t length = ::recv(socket.get(), message, sizeof message, MSG_DONTWAIT);
    if (length < 0) return errno == ENOBUFS;
    // A uevent is a row of strings separated by zero bytes, so the view needs the length to search
    // past the first.
    return std::string_view(message, length).find("SUBSYSTEM=block") != std::string_view::npos;
}

}  // namespace

LinuxDriveSystem::LinuxDriveSystem(fs::path root)
    : root_(std::move(root)),
      devices_(root_ / "sys/class/block"),
      stopSignal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DriveSystem::Letters LinuxDriveSystem::logicalDrives() {
    const std::lock_guard guard(lock_);
    rescan();
    // What the caller learns here counts as reported, so the watcher does not announce these
    // volumes again as arrivals.
    reportedVolumes_ = volumes_;
    Letters letters;
    for (const auto& [bit, partition] : volumes_) letters.mask |= 1u << bit;
    return letters;
}

std::vector<PhysicalDisk> LinuxDriveSystem::physicalDisks() {
    const std::lock_guard guard(lock_);
    rescan();
    std::vector<PhysicalDisk> disks;
    for (const auto& [number, disk] : disks_) disks.push_back({number, pathOf(disk)});
    return disks;
}

std::u16string LinuxDriveSystem::volumePath(char16_t letter) {
    const std::string partition = partitionOf(letter);
    return partition.empty() ? u"" : pathOf(partition);
}

std::vector<VolumeExtent> LinuxDriveSystem::volumeExtents(char16_t letter) {
    const std::string partition = partitionOf(letter);
    const std::string owner = diskOf(partition);
    // partitionOf has taken and released lock_ by now, so it is not taken twice.
    const std::lock_guard guard(lock_);
    for (const auto& [number, disk] : disks_) {
        // A start of 2048 sectors gives the byte offset 1048576.
        if (disk == owner) return {{number, static_cast<int64_t>(numberIn(partition, "start") * kSysfsSector)}};
    }
    return {};
}

std::u16string LinuxDriveSystem::volumeLabel(char16_t letter) {
    const std::string partition = partitionOf(letter);
    for (const fs::path& link : entriesOf(root_ / "dev/disk/by-label")) {
        std::error_code error;
        // Link targets are relative paths, so only their last part is compared with the device's
        // name.
        if (fs::read_symlink(link, error).filename() == partition && !error) {
            return toUtf16(unescapeLabel(link.filename()));
        }
    }
    return {};
}

uint64_t LinuxDriveSystem::volumeTotalBytes(char16_t letter) {
    return numberIn(partitionOf(letter), "size") * kSysfsSector;
}

uint64_t LinuxDriveSystem::deviceSize(const std::u16string& path) {
    return numberIn(fs::path(toUtf8(path)).filename(), "size") * kSysfsSector;
}

DriveType LinuxDriveSystem::driveType(char16_t letter) {
    const std::string partition = partitionOf(letter);
    if (partition.empty()) return DriveType::NoRootDirectory;
    // sysfs keeps this attribute with the whole disk, not with its partitions.
    return numberIn(diskOf(partition), "removable") != 0 ? DriveType::Removable : DriveType::Fixed;
}

bool LinuxDriveSystem::watch(const Listener& listener) {
    const FileDescriptor socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
    const sockaddr_nl address{.nl_family = AF_NETLINK, .nl_pad = 0, .nl_pid = 0, .nl_groups = kKernelEvents};
    if (!socket || !stopSignal_ ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        announce("Listening for the kernel's device events failed, errno = ", errno);
        return false;
    }

    // The read succeeds only after stopWatching has written, and it resets the counter. A stop
    // sent before the loop begins therefore ends it at once. The eventfd must be non-blocking, or
    // this check would wait here and miss the device events.
    for (eventfd_t stops = 0; ::eventfd_read(stopSignal_.get(), &stops) != 0;) {
        pollfd waits[] = {{socket.get(), POLLIN, 0}, {stopSignal_.get(), POLLIN, 0}};
        if (::poll(waits, std::size(waits), -1) < 0 && errno != EINTR) break;
        // One message is taken each time round; if more are queued, the next poll returns at once.
        if (receiveBlockEvent(socket)) reportChanges(listener);
    }
    return true;
}

void LinuxDriveSystem::stopWatching() {
    ::eventfd_write(stopSignal_.get(), 1);
}

void LinuxDriveSystem::reportChanges(const Listener& listener) {
    std::unique_lock guard(lock_);
    rescan();
    // Copies are compared, because volumes_ may change once the lock is released.
    const Slots now = volumes_;
    const Slots before = std::exchange(reportedVolumes_, now);
    guard.unlock();  // The listener asks about the new volumes.

    using enum DeviceEvent::What;
    const auto report = [&](DeviceEvent::What what, const Slots& these, const Slots& butNot) {
        for (const auto& volume : these) {
            // Letter and device are compared together: when D passes from sdb1 to sdc1, D is
            // reported as removed and then as arrived.
            if (std::ranges::count(butNot, volume) == 0) {
                listener({what, DeviceEvent::Device::Volume, 1u << volume.first});
            }
        }
    };
    report(Removal, before, now);
    report(Arrival, now, before);
    // Sent after each block event, even when no letter has changed.
    listener({MediaChanged});
}

/// Empty card slots and unused loop devices have no size. Optical drives and RAM disks hold nothing to recover.
void LinuxDriveSystem::rescan() {
    // The sets are sorted, so devices found in the same scan get their slots in order of name.
    // Only partitions have a "partition" attribute, counted from 1; a 0 therefore means a disk.
    std::set<std::string> disks;
    std::set<std::string> partitions;
    for (const fs::path& entry : entriesOf(devices_)) {
        const std::string name = entry.filename();
        const bool volatileOrOptical = name.starts_with("sr") || name.starts_with("ram") || name.starts_with("zram");
        if (volatileOrOptical || numberIn(name, "size") == 0) continue;
        (numberIn(name, "partition") != 0 ? partitions : disks).insert(name);
    }
    assignSlots(disks_, disks, 0, UINT32_MAX);
    // Slots 2 to 25 give 24 letters, C to Z.
    assignSlots(volumes_, partitions, 'C' - 'A', 'Z' - 'A');
}

/// Empty for a letter that is not in use.
std::string LinuxDriveSystem::partitionOf(char16_t letter) {
    const std::lock_guard guard(lock_);
    // D looks up slot 3. Small letters find nothing, as c would give 34.
    const auto volume = volumes_.find(letter - u'A');
    return volume == volumes_.end() ? "" : volume->second;
}

/// In sysfs a partition's folder lies in its disk's.
std::string LinuxDriveSystem::diskOf(const std::string& partition) const {
    std::error_code ignored;
    // Entries of the class folder are links, so the path has to be resolved before its parent is
    // the disk, as in block/sdb/sdb1.
    return fs::canonical(devices_ / partition, ignored).parent_path().filename();
}

uint64_t LinuxDriveSystem::numberIn(const std::string& device, const char* attribute) const {
    // Text without a leading number counts as 0, which rescan takes for a device without a size.
    return std::strtoull(readAttribute(devices_ / device / attribute).c_str(), nullptr, 10);
}

std::u16string LinuxDriveSystem::pathOf(const std::string& device) const {
    return toUtf16((root_ / "dev" / device).string());
}

std::unique_ptr<DriveSystem> makeDriveSystem() {
    return std::make_unique<LinuxDriveSystem>();
}

}  // namespace Reassembly::platform
