#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Reassembly::platform {

/// What a drive says about itself, byte for byte as it says it.
struct DeviceIdentity {
    std::string vendorId;
    std::string productId;
    std::string serialNumber;
    uint32_t busType = 0;  ///< Numbered as Windows does: 0 unknown, 1 SCSI, 7 USB, 11 SATA, 13 MMC, 17 NVMe.
};

/// A drive, a volume or an image file, open for reading only.
class RawDevice {
public:
    /// Drives accept only reads whose offset and length are multiples of this.
    static constexpr int64_t kSectorSize = 512;

    struct ReadResult {
        int64_t bytes = 0;  ///< May be fewer than were asked for; 0 at the end of the medium.
        int error = 0;      ///< The system's error number, or 0.
    };

    virtual ~RawDevice() = default;

    /// In bytes, as it was when the device was opened.
    [[nodiscard]] virtual int64_t length() const = 0;

    /// Reads whole sectors from the byte `offset`.
    [[nodiscard]] virtual ReadResult read(int64_t offset, std::span<uint8_t> buffer) = 0;

    /// Nothing for an image file.
    [[nodiscard]] virtual std::optional<DeviceIdentity> identity() const = 0;
};

/// Null when the path names nothing that can be read as a medium.
[[nodiscard]] std::unique_ptr<RawDevice> openRawDevice(const std::u16string& path);

}  // namespace Reassembly::platform
