#include "platform/windows/StorageDescriptor.h"

#include <vector>

namespace Reassembly::platform {

std::optional<DeviceIdentity> queryDeviceIdentity(const FileHandle& device) {
    constexpr DWORD kLargestDescriptor = 1 << 20;
    STORAGE_PROPERTY_QUERY query{StorageDeviceProperty, PropertyStandardQuery, {}};
    DWORD bytes = 0;
    const auto ask = [&](void* answer, DWORD size) {
        return ::DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer, size, &bytes,
                                 nullptr);
    };

    STORAGE_DESCRIPTOR_HEADER header{};
    if (!ask(&header, sizeof header)) return std::nullopt;
    std::vector<uint8_t> descriptor(std::min(header.Size, kLargestDescriptor));
    if (!ask(descriptor.data(), static_cast<DWORD>(descriptor.size()))) return std::nullopt;
    return parseStorageDescriptor(ByteView(descriptor).from(0, bytes));
}

DeviceIdentity parseStorageDescriptor(ByteView descriptor) {
    const auto textAt = [&](size_t offsetField) {
        const uint32_t offset = descriptor.u32le(offsetField);
        const std::string_view rest = offset == 0 ? "" : descriptor.from(offset).text();
        return std::string(rest.substr(0, rest.find('\0')));
    };
    return {.vendorId = textAt(offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset)),
            .productId = textAt(offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset)),
            .serialNumber = textAt(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset)),
            .busType = descriptor.u32le(offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType))};
}

}  // namespace Reassembly::platform
