#pragma once

#include <cstdint>
#include <optional>

#include "io/BlockRange.h"
#include "utils/Arithmetic.h"

namespace Reassembly {

/// Where `block` begins on a medium whose block `firstBlock` begins at `byteOffset`. Nothing for a block before
/// that one, or one too far away to address.
[[nodiscard]] constexpr std::optional<int64_t> positionOfBlock(BlockNumber block, int32_t blockSize, int64_t byteOffset,
                                                               int32_t firstBlock) {
    if (block < firstBlock || blockSize <= 0) return std::nullopt;
    const auto index = checkedAdd(block, -int64_t{firstBlock});
    const auto distance = index ? checkedMul(*index, blockSize) : std::nullopt;
    return distance ? checkedAdd(*distance, byteOffset) : std::nullopt;
}

/// How to address one partition's blocks, and how much memory a window over them may take.
struct FileSystemConfiguration {
    int32_t blockSize = 512;
    uint32_t memoryLimit = 256 << 20;
    uint32_t chunkSize = 8 << 20;
    int64_t byteOffset = 0;  ///< Where `firstBlock` begins on the medium.
    int32_t firstBlock = 0;  ///< 2 for FAT, which numbers its clusters from there.

    [[nodiscard]] constexpr std::optional<int64_t> positionOf(BlockNumber block) const {
        return positionOfBlock(block, blockSize, byteOffset, firstBlock);
    }

    friend bool operator==(const FileSystemConfiguration&, const FileSystemConfiguration&) = default;
};

}  // namespace Reassembly
