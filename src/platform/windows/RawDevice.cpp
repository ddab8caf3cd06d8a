#include "platform/RawDevice.h"

#include <cstring>
#include <vector>

#include "platform/windows/StorageDescriptor.h"
#include "utils/Diagnostics.h"

namespace Reassembly::platform {
namespace {

/// 0 for a handle that is neither a disk's nor a volume's.
int64_t getPartitionLength(const FileHandle& device) {
    const auto partition = device.ask<PARTITION_INFORMATION_EX>(IOCTL_DISK_GET_PARTITION_INFO_EX);
    return partition ? partition->PartitionLength.QuadPart : 0;
}

class WindowsRawDevice final : public RawDevice {
public:
    explicit WindowsRawDevice(FileHandle file) : file_(std::move(file)) {
        LARGE_INTEGER end{};
        isDrive_ = !::SetFilePointerEx(file_.get(), {}, &end, FILE_END);
        if (isDrive_) {
            // Without this a volume refuses to be read past the end of its file system.
            DWORD bytes = 0;
            ::DeviceIoControl(file_.get(), FSCTL_ALLOW_EXTENDED_DASD_IO, nullptr, 0, nullptr, 0, &bytes, nullptr);
        }
        length_ = isDrive_ ? getPartitionLength(file_) : end.QuadPart;
    }

    int64_t length() const override { return length_; }
    std::optional<DeviceIdentity> identity() const override { return queryDeviceIdentity(file_); }

    ReadResult read(int64_t offset, std::span<uint8_t> buffer) override {
        if (!isDrive_ || reinterpret_cast<uintptr_t>(buffer.data()) % kSectorSize == 0) return readAt(offset, buffer);

        // A drive is read past the cache, and its driver may insist on memory that is aligned like a sector.
        aligned_.resize(std::max<size_t>(aligned_.size(), buffer.size() / kSectorSize + 1));
        const ReadResult result = readAt(offset, {aligned_.front().bytes, buffer.size()});
        std::memcpy(buffer.data(), aligned_.data(), result.bytes);
        return result;
    }

private:
    struct alignas(kSectorSize) Sector {
        uint8_t bytes[kSectorSize];
    };

    ReadResult readAt(int64_t offset, std::span<uint8_t> buffer) {
        if (!::SetFilePointerEx(file_.get(), {.QuadPart = offset}, nullptr, FILE_BEGIN)) {
            const auto error = static_cast<int>(::GetLastError());
            diagnose(error);
            diagnose("Seek Failed!");
            return {.error = error};
        }
        DWORD bytes = 0;
        if (::ReadFile(file_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &bytes, nullptr)) {
            return {.bytes = bytes};
        }
        return {.error = static_cast<int>(::GetLastError())};
    }

    FileHandle file_;
    bool isDrive_ = false;
    int64_t length_ = 0;
    std::vector<Sector> aligned_;
};

}  // namespace

std::unique_ptr<RawDevice> openRawDevice(const std::u16string& path) {
    FileHandle file = FileHandle::openShared(path);
    return file ? std::make_unique<WindowsRawDevice>(std::move(file)) : nullptr;
}

}  // namespace Reassembly::platform
