#include "platform/windows/DiskInterfaces.h"

#include <setupapi.h>

#include "utils/Arithmetic.h"

namespace Reassembly::platform {
namespace {

bool hasHardwareId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    ::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, nullptr, 0, nullptr);
    return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::optional<std::u16string> pathOf(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& diskInterface) {
    using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_W;
    DWORD size = 0;
    ::SetupDiGetDeviceInterfaceDetailW(set, &diskInterface, nullptr, 0, &size, nullptr);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;

    // The path runs on past the end of the structure. The size field is that of the structure alone.
    std::vector<Detail> detail(ceilDiv<size_t>(size, sizeof(Detail)) + 1);
    detail[0].cbSize = sizeof(Detail);
    if (!::SetupDiGetDeviceInterfaceDetailW(set, &diskInterface, detail.data(), size, nullptr, nullptr)) {
        return std::nullopt;
    }
    return fromNative(detail[0].DevicePath);
}

std::optional<PhysicalDisk> diskAt(HDEVINFO set, DWORD index) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    SP_DEVICE_INTERFACE_DATA diskInterface{};
    diskInterface.cbSize = sizeof diskInterface;
    if (!::SetupDiEnumDeviceInfo(set, index, &device) ||
        !::SetupDiEnumDeviceInterfaces(set, nullptr, &kDiskInterfaceClass, index, &diskInterface) ||
        !hasHardwareId(set, device)) {
        return std::nullopt;
    }

    const auto path = pathOf(set, diskInterface);
    if (!path) return std::nullopt;
    const auto number = FileHandle::openShared(*path).ask<STORAGE_DEVICE_NUMBER>(IOCTL_STORAGE_GET_DEVICE_NUMBER);
    if (!number) return std::nullopt;
    return PhysicalDisk{number->DeviceNumber, *path};
}

}  // namespace

std::vector<PhysicalDisk> listDiskInterfaces() {
    const HDEVINFO set =
        ::SetupDiGetClassDevsW(&kDiskInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return {};
    const std::unique_ptr<void, decltype(&::SetupDiDestroyDeviceInfoList)> owner(set, &::SetupDiDestroyDeviceInfoList);

    std::vector<PhysicalDisk> disks;
    while (auto disk = diskAt(set, static_cast<DWORD>(disks.size()))) disks.push_back(std::move(*disk));
    return disks;
}

}  // namespace Reassembly::platform
