/*
 * Points an image buffer at its bytes: `data_` views either the caller's memory or the vector that
 * `ownedData_` shares with copies of the buffer, and a copy is complete before any member changes.
 */
#include "decoders/shared/ImageBuffer.h"

#include <new>

#include "platform/Memory.h"

namespace Reassembly {

std::optional<std::vector<uint8_t>> allocateBytes(uint64_t size, uint8_t fill) {
    // Beyond this, `reserve` would throw `std::length_error`, which the handler below does not
    // catch.
    if (size > std::vector<uint8_t>().max_size()) return std::nullopt;
    try {
        std::vector<uint8_t> bytes;
        bytes.reserve(static_cast<size_t>(size));
        // The hint comes between `reserve` and `assign`, before the first write to the memory.
        platform::preferLargePages(bytes.data(), bytes.capacity());
        bytes.assign(static_cast<size_t>(size), fill);
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool ImageBuffer::setData(ByteView bytes, Storage storage) {
    if (bytes.empty()) return false;
    if (storage == Storage::Borrow) {
        ownedData_.reset();
        data_ = bytes;
        return true;
    }
    auto copy = allocateBytes(bytes.size());
    if (!copy) return false;
    std::ranges::copy(bytes, copy->begin());
    return adoptData(std::move(*copy));
}

bool ImageBuffer::adoptData(std::vector<uint8_t> bytes) {
    if (bytes.empty()) return false;
    ownedData_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    data_ = *ownedData_;
    return true;
}

void ImageBuffer::freeData() {
    ownedData_.reset();
    data_ = {};
    width = 0;
    height = 0;
}

}  // namespace Reassembly
