#pragma once

#include "platform/DriveSystem.h"
#include "platform/windows/Win32.h"

namespace Reassembly::platform {

/// GUID_DEVINTERFACE_DISK, written out so that no library has to supply it.
inline constexpr GUID kDiskInterfaceClass{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

/// The disks that are present, as SetupAPI lists them, up to the first that cannot be asked for its number.
[[nodiscard]] std::vector<PhysicalDisk> listDiskInterfaces();

}  // namespace Reassembly::platform
