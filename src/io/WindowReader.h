#pragma once

#include <array>
#include <optional>

#include "io/CarveResult.h"
#include "io/MediaStream.h"
#include "utils/ByteView.h"

namespace Reassembly::io {

/// Reads a file that lies in consecutive blocks of a window, by offsets from its first byte and across block ends.
/// A read gives nothing when one of its bytes is in a block that is not loaded. Valid while the window stands still.
class WindowReader {
public:
    WindowReader(const MediaStream& window, BlockNumber startBlock) : window_(window), startBlock_(startBlock) {}

    [[nodiscard]] BlockNumber startBlock() const { return startBlock_; }
    [[nodiscard]] uint32_t blockSize() const { return static_cast<uint32_t>(window_.blockSize()); }

    /// The block that holds the byte at `offset`.
    [[nodiscard]] BlockNumber blockOf(uint64_t offset) const;
    /// The last block of a file of `size` bytes.
    [[nodiscard]] BlockNumber lastBlockOf(uint64_t size) const { return blockOf(size == 0 ? 0 : size - 1); }
    [[nodiscard]] bool isLoaded(BlockNumber block) const { return !window_.find(block).empty(); }

    /// What a walk answers when a block that it needs is not loaded.
    [[nodiscard]] CarveResult missingBlockResult() const {
        return window_.hasMoreToLoad() ? CarveResult::NeedMoreBlocks : CarveResult::Stop;
    }

    /// At most `limit` bytes from `offset` on that lie together in memory, without a copy. Empty when its block is not
    /// loaded.
    [[nodiscard]] ByteView bytesFrom(uint64_t offset, uint64_t limit) const;
    /// The same, but only up to the end of the block.
    [[nodiscard]] ByteView restOfBlock(uint64_t offset) const {
        return bytesFrom(offset, blockSize() - offset % blockSize());
    }
    /// True when the byte at `offset` is loaded.
    [[nodiscard]] bool holds(uint64_t offset) const { return !bytesFrom(offset, 1).empty(); }

    /// Fills all of `buffer`, or fails.
    [[nodiscard]] bool read(uint64_t offset, std::span<uint8_t> buffer) const;

    /// Fills `buffer` up to the first block that is not loaded, and returns the part that it filled.
    ByteView readAvailable(uint64_t offset, std::span<uint8_t> buffer) const;

    /// A copy of a small structure.
    template <size_t Size>
    [[nodiscard]] std::optional<std::array<uint8_t, Size>> copy(uint64_t offset) const {
        std::array<uint8_t, Size> bytes;
        if (!read(offset, bytes)) return std::nullopt;
        return bytes;
    }

    /// Like `copy`, but only the first byte has to be loaded: those that are not read as zero.
    template <size_t Size>
    [[nodiscard]] std::optional<std::array<uint8_t, Size>> peek(uint64_t offset) const {
        std::array<uint8_t, Size> bytes{};
        if (readAvailable(offset, bytes).empty()) return std::nullopt;
        return bytes;
    }

    [[nodiscard]] std::optional<uint8_t> u8(uint64_t offset) const { return field<uint8_t>(offset, ByteOrder::Big); }
    [[nodiscard]] std::optional<uint16_t> u16(uint64_t offset, ByteOrder order) const {
        return field<uint16_t>(offset, order);
    }
    [[nodiscard]] std::optional<uint32_t> u32(uint64_t offset, ByteOrder order) const {
        return field<uint32_t>(offset, order);
    }

private:
    template <class Number>
    std::optional<Number> field(uint64_t offset, ByteOrder order) const {
        uint8_t bytes[sizeof(Number)];
        if (!read(offset, bytes)) return std::nullopt;
        return static_cast<Number>(ByteView(bytes).field(0, sizeof(Number), order));
    }

    const MediaStream& window_;
    BlockNumber startBlock_;
    // The run that was looked up last, so that a walk asks the window only once a chunk.
    mutable ByteView run_;
    mutable uint64_t runOffset_ = 0;
};

}  // namespace Reassembly::io
