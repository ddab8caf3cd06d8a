#include "platform/RawDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/Sysfs.h"
#include "utils/Diagnostics.h"
#include "utils/Unicode.h"

namespace Reassembly::platform {
namespace {

/// A disk's sysfs path runs through the bus that it hangs on. USB comes first: its disks also appear as SCSI.
uint32_t busTypeOf(const std::string& sysfsPath) {
    constexpr std::pair<std::string_view, uint32_t> kBuses[] = {
        {"/usb", 7}, {"/mmc", 13}, {"/nvme", 17}, {"/ata", 11}, {"/target", 1}};
    for (const auto& [step, type] : kBuses) {
        if (sysfsPath.find(step) != std::string::npos) return type;
    }
    return 0;
}

std::optional<DeviceIdentity> identityOf(dev_t device) {
    std::error_code error;
    auto disk = std::filesystem::canonical(concatenate("/sys/dev/block/", major(device), ':', minor(device)), error);
    if (error) return std::nullopt;
    if (std::filesystem::exists(disk / "partition", error)) disk = disk.parent_path();

    const auto either = [&](const char* attribute, const char* fallback) {
        const std::string text = readAttribute(disk / attribute);
        return text.empty() ? readAttribute(disk / fallback) : text;
    };
    return DeviceIdentity{.vendorId = readAttribute(disk / "device/vendor"),
                          .productId = either("device/model", "device/name"),
                          .serialNumber = either("device/serial", "serial"),
                          .busType = busTypeOf(disk.string())};
}

class LinuxRawDevice final : public RawDevice {
public:
    LinuxRawDevice(FileDescriptor file, int64_t length) : file_(std::move(file)), length_(length) {}

    int64_t length() const override { return length_; }

    ReadResult read(int64_t offset, std::span<uint8_t> buffer) override {
        while (true) {
            const ssize_t bytes = ::pread(file_.get(), buffer.data(), buffer.size(), offset);
            if (bytes >= 0) return {.bytes = bytes};
            if (errno != EINTR) return {.error = errno};
        }
    }

    std::optional<DeviceIdentity> identity() const override {
        struct stat status {};
        if (::fstat(file_.get(), &status) != 0 || !S_ISBLK(status.st_mode)) return std::nullopt;
        return identityOf(status.st_rdev);
    }

private:
    FileDescriptor file_;
    int64_t length_;
};

}  // namespace

std::unique_ptr<RawDevice> openRawDevice(const std::u16string& path) {
    // O_NONBLOCK keeps a named pipe from blocking the open; files and drives read the same with it.
    FileDescriptor file(::open(toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0) return nullptr;
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) return nullptr;

    const int64_t length = ::lseek(file.get(), 0, SEEK_END);
    if (length < 0) return nullptr;
    return std::make_unique<LinuxRawDevice>(std::move(file), length);
}

}  // namespace Reassembly::platform
