#pragma once

#include <functional>

#include "io/BasicInputStream.h"
#include "io/MediaStream.h"
#include "support/Bytes.h"

namespace Reassembly::test {

/// A medium held in memory. Like a real drive it refuses reads that are not whole sectors.
class MemoryDevice : public platform::RawDevice {
public:
    /// Asked before each read. It may answer in the device's place, with an error or with fewer bytes to deliver.
    using Fault = std::function<std::optional<ReadResult>(int64_t offset, int64_t length)>;

    explicit MemoryDevice(Bytes bytes, Fault fault = {}) : bytes_(std::move(bytes)), fault_(std::move(fault)) {}

    int64_t length() const override { return std::ssize(bytes_); }
    std::optional<platform::DeviceIdentity> identity() const override { return std::nullopt; }

    ReadResult read(int64_t offset, std::span<uint8_t> buffer) override {
        constexpr int kInvalidArgument = 22;
        if (offset % kSectorSize != 0 || buffer.size() % kSectorSize != 0) return {.error = kInvalidArgument};
        const auto fault = fault_ ? fault_(offset, std::ssize(buffer)) : std::nullopt;
        if (fault && fault->error != 0) return *fault;

        const ByteView piece = ByteView(bytes_).from(offset, buffer.size()).from(0, fault ? fault->bytes : INT64_MAX);
        std::ranges::copy(piece, buffer.begin());
        return {.bytes = std::ssize(piece)};
    }

private:
    Bytes bytes_;
    Fault fault_;
};

/// An open stream over bytes in memory.
class MemoryStream : public io::BasicInputStream {
public:
    explicit MemoryStream(Bytes bytes, MemoryDevice::Fault fault = {})
        : BasicInputStream(std::make_unique<MemoryDevice>(std::move(bytes), std::move(fault))) {}
};

/// A window mapped over some bytes, numbered from block 0. Its chunks are four blocks each, so that code which takes
/// neighbouring blocks to be neighbours in memory is found out.
struct MemoryWindow {
    /// With `loadedBlocks`, only that many (rounded up to whole chunks) are loaded, and the rest are still to come.
    MemoryWindow(const Bytes& bytes, int32_t blockSize, uint32_t loadedBlocks = 0)
        : stream(bytes),
          window({.blockSize = blockSize,
                  .memoryLimit = loadedBlocks > 0 ? loadedBlocks * blockSize : UINT32_MAX,
                  .chunkSize = 4 * static_cast<uint32_t>(blockSize)},
                 stream) {
        window.map({{0, ceilDiv<int64_t>(std::ssize(bytes), blockSize) - 1}});
    }

    MemoryStream stream;
    io::MediaStream window;
};

}  // namespace Reassembly::test
