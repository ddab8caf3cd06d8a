#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "io/InputStream.h"
#include "platform/RawDevice.h"

namespace Reassembly::io {

/// A read-only stream over a drive, a volume or an image file. It asks the device for whole sectors only, whatever
/// it is asked for. A failure is a diagnostic line and a short count.
class BasicInputStream : public InputStream {
public:
    /// Gives the medium that a path names, or null.
    using DeviceOpener = std::function<std::unique_ptr<platform::RawDevice>(const std::u16string& path)>;

    BasicInputStream() = default;
    /// A closed stream whose `open` asks `openDevice` in place of the operating system.
    explicit BasicInputStream(DeviceOpener openDevice) : openDevice_(std::move(openDevice)) {}
    /// A stream that is already open on `device`.
    explicit BasicInputStream(std::unique_ptr<platform::RawDevice> device) { attach(std::move(device)); }

    void open(const std::u16string& path, std::ios::openmode mode = kReadBinary) override;
    [[nodiscard]] bool is_open() const override { return device_ != nullptr; }
    /// Does nothing: the stream stays open for its other users.
    void detach() override {}
    void close() override;

    [[nodiscard]] int64_t size() const override { return size_; }
    [[nodiscard]] int64_t tellg() const override { return position_; }
    void seekg(int64_t offset, SeekOrigin whence) override;
    int64_t read(std::span<uint8_t> buffer) override;
    int64_t read_at(std::span<uint8_t> buffer, int64_t offset) override;

    [[nodiscard]] int64_t gcount() const override { return lastCount_; }
    [[nodiscard]] bool eof() const override { return eof_; }
    [[nodiscard]] bool fail() const override { return fail_; }

    /// Nothing for an image file or a closed stream.
    [[nodiscard]] std::optional<platform::DeviceIdentity> identity() const;

private:
    void attach(std::unique_ptr<platform::RawDevice> device);
    int64_t transfer(std::span<uint8_t> buffer, int64_t start);
    int64_t transferPiece(std::span<uint8_t> buffer, int64_t offset, int64_t start);
    int64_t readSectors(std::span<uint8_t> sectors, int64_t offset, int64_t start);

    DeviceOpener openDevice_ = platform::openRawDevice;
    std::unique_ptr<platform::RawDevice> device_;
    int64_t size_ = 0;
    int64_t position_ = 0;
    std::atomic<int64_t> lastCount_ = 0;
    std::atomic<bool> eof_ = false;
    std::atomic<bool> fail_ = false;
    std::mutex positionalLock_;
};

}  // namespace Reassembly::io
