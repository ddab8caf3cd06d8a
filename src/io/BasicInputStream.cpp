/*
 * Gives reading and seeking by the byte on a raw device that is read in whole sectors. Both read
 * and read_at go through transfer, which cuts the range at the device's end and fills it piece by
 * piece, either straight into the caller's buffer or by way of a temporary one. The two share
 * eof_, fail_ and lastCount_, but only read moves the position.
 */
#include "io/BasicInputStream.h"

#include <algorithm>
#include <new>

#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"

namespace Reassembly::io {
namespace {

constexpr int64_t kSector = platform::RawDevice::kSectorSize;
constexpr int64_t kLargestRead = 4 << 20;

}  // namespace

void BasicInputStream::open(const std::u16string& path, std::ios::openmode /*mode*/) {
    attach(openDevice_(path));
}

void BasicInputStream::attach(std::unique_ptr<platform::RawDevice> device) {
    device_ = std::move(device);
    size_ = device_ ? device_->length() : 0;
    position_ = 0;
    eof_ = false;
    fail_ = false;
}

void BasicInputStream::close() {
    device_.reset();
    eof_ = true;
    fail_ = false;
}

std::optional<platform::DeviceIdentity> BasicInputStream::identity() const {
    return device_ ? device_->identity() : std::nullopt;
}

void BasicInputStream::seekg(int64_t offset, SeekOrigin whence) {
    // An unknown origin keeps the position, and a sum without a result counts as a failure.
    std::optional<int64_t> target = position_;
    switch (whence) {
        case SeekOrigin::Begin: target = offset; break;
        case SeekOrigin::Current: target = checkedAdd(position_, offset); break;
        case SeekOrigin::End: target = checkedAdd(size_, offset); break;
        default: diagnose("Unknown condition");
    }
    // The end itself is a valid target and sets eof_ before any read: with size 1000, offset -100
    // from the end gives 900, and offset 0 gives 1000 and eof_.
    fail_ = !target || *target < 0 || *target > size_;
    if (!fail_) position_ = *target;
    eof_ = position_ == size_;
}

int64_t BasicInputStream::read(std::span<uint8_t> buffer) {
    const int64_t delivered = transfer(buffer, position_);
    position_ += delivered;
    return lastCount_ = delivered;
}

int64_t BasicInputStream::read_at(std::span<uint8_t> buffer, int64_t offset) {
    // Keeps callers of read_at apart from one another; read does not take this lock.
    const std::lock_guard guard(positionalLock_);
    return lastCount_ = transfer(buffer, offset);
}

int64_t BasicInputStream::transfer(std::span<uint8_t> buffer, int64_t start) {
    if (!device_) {
        diagnose("_ERROR_ BASIC handle is NULL for read");
        return 0;
    }
    fail_ = start < 0 || start > size_;
    if (fail_) {
        diagnose("beg fail201 ", start, " ", size_);
        return 0;
    }

    const int64_t length = std::min<int64_t>(std::ssize(buffer), size_ - start);
    int64_t delivered = 0;
    while (delivered < length) {
        const int64_t bytes = transferPiece(buffer.subspan(delivered, length - delivered), start + delivered, start);
        // Bytes from earlier pieces still count, so a call can return a positive number with fail_
        // set.
        if (bytes == 0) break;
        delivered += bytes;
    }
    eof_ = start + delivered == size_;
    return delivered;
}

/// Fills the front of `buffer` with one read of the device and returns the number of bytes filled.
int64_t BasicInputStream::transferPiece(std::span<uint8_t> buffer, int64_t offset, int64_t start) {
    const int64_t wanted = std::ssize(buffer);
    const int64_t skip = offset % kSector;
    // With 512-byte sectors, 1100 bytes from offset 1024 take a direct read of 1024, and the last
    // 76 come through the temporary buffer in the next call.
    if (skip == 0 && wanted >= kSector) {
        return readSectors(buffer.first(std::min(wanted - wanted % kSector, kLargestRead)), offset, start);
    }

    // An unaligned start is read from its sector's beginning: 1100 bytes from offset 500 need 2048
    // bytes from offset 0. A long range is aligned after this piece, so the rest can be read
    // directly.
    const int64_t piece = std::min(roundUp(wanted + skip, kSector), kLargestRead);
    const std::unique_ptr<uint8_t[]> sectors(new (std::nothrow) uint8_t[piece]);
    if (!sectors) {
        diagnose("TempBlock null in BasicInputStream : Size to be read : ", piece, " : 0 current position : ", start);
        fail_ = true;
        return 0;
    }
    const int64_t bytes = readSectors({sectors.get(), static_cast<size_t>(piece)}, offset - skip, start);
    // A short read may end before the first wanted byte, which would make the count negative;
    // sector bytes past the range are dropped.
    const int64_t usable = std::clamp<int64_t>(bytes - skip, 0, wanted);
    std::copy_n(sectors.get() + skip, usable, buffer.begin());
    return usable;
}

int64_t BasicInputStream::readSectors(std::span<uint8_t> sectors, int64_t offset, int64_t start) {
    const auto [bytes, error] = device_->read(offset, sectors);
    if (error == 0) return bytes;
    diagnose("Read Error In BasicInputStream : ", error, "Size to be read : ", sectors.size(), " : ", bytes,
             " current position : ", start);
    // Bytes that came along with an error are not delivered, and the 0 ends the loop in transfer.
    fail_ = true;
    return 0;
}

}  // namespace Reassembly::io
