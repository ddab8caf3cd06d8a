#include "disk/drives/WindowsDriveInfo.h"

#include <algorithm>
#include <bit>

#include "platform/RawDevice.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using platform::DeviceEvent;
using platform::DriveType;

bool isLetter(const WindowsDriveInfo::Name& name) {
    return name.size() == 1;
}

WindowsDriveInfo::Name nameOfDisk(uint32_t number) {
    return toUtf16(concatenate("PhysicalDrive", number));
}

std::u16string lettersIn(platform::LetterMask mask) {
    std::u16string letters;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (mask >> (letter - u'A') & 1) letters += letter;
    }
    return letters;
}

}  // namespace

int WindowsDriveInfo::startDriveNotification() {
    const bool alreadyWatching = watching_.exchange(true);
    beforeRegister();
    started_ = true;
    if (alreadyWatching) return 1;

    const bool watched = system_->watch([this](const DeviceEvent& event) { onDeviceChange(event); });
    watching_ = false;
    return watched ? 0 : 1;
}

void WindowsDriveInfo::stopDriveNotification() {
    if (watching_) system_->stopWatching();
}

std::optional<std::set<WindowsDriveInfo::Name>> WindowsDriveInfo::getAvailableDrives() {
    if (!started_) return std::nullopt;
    const std::lock_guard guard(lock_);
    if (changed_.exchange(false)) refreshPhysicalDrives();
    return _drives;
}

std::u16string WindowsDriveInfo::getVolumeLabel(const Name& name) const {
    return isLetter(name) ? system_->volumeLabel(name[0]) : u"";
}

DriveType WindowsDriveInfo::getDriveType(const Name& name) const {
    return isLetter(name) ? system_->driveType(name[0]) : DriveType::NoRootDirectory;
}

DriveKind WindowsDriveInfo::getDriveKind(const Name& name) const {
    switch (getDriveType(name)) {
        case DriveType::NoRootDirectory: return DriveKind::PhysicalDisk;
        case DriveType::Removable:
        case DriveType::Fixed: return DriveKind::Volume;
        default: return DriveKind::Other;
    }
}

uint64_t WindowsDriveInfo::getDriveSizeLowLevel(const Name& name) const {
    const uint64_t total = getVolumeTotalBytes(name);
    return total != 0 ? total : getGeometrySize(name);
}

uint64_t WindowsDriveInfo::getVolumeTotalBytes(const Name& name) const {
    return isLetter(name) ? system_->volumeTotalBytes(name[0]) : 0;
}

uint64_t WindowsDriveInfo::getGeometrySize(const Name& name) const {
    const std::lock_guard guard(lock_);
    const std::u16string path = pathOf(name);
    return path.empty() ? 0 : system_->deviceSize(path);
}

std::u16string WindowsDriveInfo::getDevicePath(const Name& name) const {
    if (!started_) {
        diagnose("_ERROR_ _drives ins WDI is null ");
        return name;
    }
    const std::lock_guard guard(lock_);
    if (!_drives.contains(name)) {
        diagnose("_WARNING_ _drives not found in WDI: ", name);
        return name;
    }
    const std::u16string path = pathOf(name);
    if (!path.empty()) diagnose("_INFO_ returning root path : ", path);
    return path;
}

std::u16string WindowsDriveInfo::pathOf(const Name& name) const {
    if (isLetter(name)) return system_->volumePath(name[0]);
    const auto disk = physicalDrivePaths_.find(name);
    return disk == physicalDrivePaths_.end() ? u"" : disk->second;
}

void WindowsDriveInfo::beforeRegister() {
    const std::lock_guard guard(lock_);
    _drives.clear();
    volumesOfDisks_.clear();
    refreshPhysicalDrives();

    const auto [mask, error] = system_->logicalDrives();
    if (error != 0) diagnose("_beforeRegister() failed with failure code: ", error);
    for (const char16_t letter : lettersIn(mask)) UpdateDevice(letter, DeviceEvent::What::Arrival);
}

void WindowsDriveInfo::refreshPhysicalDrives() {
    physicalDrivePaths_.clear();
    std::erase_if(_drives, [](const Name& name) { return !isLetter(name); });
    for (const auto& [number, path] : system_->physicalDisks()) {
        physicalDrivePaths_.emplace(nameOfDisk(number), path);
        _drives.insert(nameOfDisk(number));
    }
}

void WindowsDriveInfo::onDeviceChange(const DeviceEvent& event) {
    using enum DeviceEvent::What;
    if ((event.what == Arrival || event.what == Removal) && event.device == DeviceEvent::Device::Other) return;
    if (event.what == ConfigurationChanged) diagnose("Has Changed");

    const std::lock_guard guard(lock_);
    if (event.device == DeviceEvent::Device::Volume && !event.mediaOnly) {
        // An arrival names one volume: of several letters, the highest.
        const auto letters = event.what == Arrival ? std::bit_floor(event.letters) : event.letters;
        for (const char16_t letter : lettersIn(letters)) UpdateDevice(letter, event.what);
    }
    changed_ = true;
}

void WindowsDriveInfo::UpdateDevice(char16_t letter, DeviceEvent::What what) {
    if (what == DeviceEvent::What::Arrival) {
        _drives.insert(Name(1, letter));
        addVolumeExtents(letter);
    } else if (what != DeviceEvent::What::Removal) {
        diagnose("_ERROR_ UpdateDevice() encountered a strange status value. ", what);
    } else if (_drives.erase(Name(1, letter)) > 0) {
        removeVolumeExtents(letter);
    }
}

void WindowsDriveInfo::addVolumeExtents(char16_t letter) {
    for (const auto& [diskNumber, startOffset] : system_->volumeExtents(letter)) {
        diagnose("Disk number : ", diskNumber);
        diagnose("DBR start sector : ", startOffset / platform::RawDevice::kSectorSize);
        volumesOfDisks_.emplace(nameOfDisk(diskNumber), letter);
    }
}

/// A volume that goes takes its disk along, with the disk's other volumes.
void WindowsDriveInfo::removeVolumeExtents(char16_t letter) {
    const auto volume =
        std::ranges::find_if(volumesOfDisks_, [&](const auto& entry) { return entry.second == letter; });
    if (volume != volumesOfDisks_.end()) volumesOfDisks_.erase(Name(volume->first));
}

}  // namespace Reassembly
