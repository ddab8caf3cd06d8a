#pragma once

#include "platform/RawDevice.h"
#include "platform/windows/Win32.h"
#include "utils/ByteView.h"

namespace Reassembly::platform {

/// Nothing when the handle is not a storage device's.
[[nodiscard]] std::optional<DeviceIdentity> queryDeviceIdentity(const FileHandle& device);

/// Reads a STORAGE_DEVICE_DESCRIPTOR. It comes from the drive's firmware, so its offsets may point anywhere.
[[nodiscard]] DeviceIdentity parseStorageDescriptor(ByteView descriptor);

}  // namespace Reassembly::platform
