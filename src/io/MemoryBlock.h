#pragma once

#include <span>

#include "io/BlockRange.h"

namespace Reassembly {

/// One block of the window. Borrows its bytes, which are valid while the window keeps the block loaded.
class MemoryBlock {
public:
    explicit MemoryBlock(BlockNumber id, std::span<const uint8_t> bytes = {}) : id_(id), bytes_(bytes) {}

    [[nodiscard]] BlockNumber id() const { return id_; }
    [[nodiscard]] std::span<const uint8_t> buffer() const { return bytes_; }
    [[nodiscard]] static std::span<const uint8_t> nullBuffer() { return {}; }

    void setData(std::span<const uint8_t> bytes) { bytes_ = bytes; }
    void reset() { *this = MemoryBlock(kNoBlock); }

private:
    BlockNumber id_;
    std::span<const uint8_t> bytes_;
};

}  // namespace Reassembly
