#pragma once

#include <gtest/gtest.h>

#include "carving/carvers/SequentialCarver.h"
#include "support/MemoryMedium.h"
#include "support/SampleFiles.h"

namespace Reassembly {

inline void PrintTo(const Carve& carve, std::ostream* out) {
    constexpr const char* kNames[] = {"EndFound", "Stop", "NeedMoreBlocks", "Failure"};
    *out << kNames[static_cast<int>(carve.result)] << " at block " << carve.endBlock;
}

}  // namespace Reassembly

namespace Reassembly::test {

using enum CarveResult;

inline constexpr int32_t kBlockSizes[] = {512, 4096, 32768};

/// How a file lies in a window, and what was found in its first block.
struct Placing {
    int32_t blockSize = 512;
    /// The window ends after so many blocks of the file. Without it, blocks of zeros follow the whole file.
    std::optional<uint32_t> edge = {};
    bool moreToLoad = true;       ///< Beyond the edge.
    std::string_view label = {};  ///< A keyword's; without one the file is carved from its header.
    uint32_t hitOffset = 0;
};

/// The carver's answer, with the end block counted from the file's first.
inline Carve carve(SequentialCarver& carver, const Bytes& file, const Placing& placing = {}) {
    constexpr uint32_t kBlocksPerChunk = 4;
    const size_t blockSize = placing.blockSize;
    const uint32_t start = 2 * kBlocksPerChunk - placing.edge.value_or(1) % kBlocksPerChunk;

    Bytes medium(start * blockSize, 0xEE);
    append(medium, file);
    padTo(medium, blockSize);
    medium.resize(medium.size() + 8 * blockSize);
    const uint32_t loaded = placing.edge ? start + *placing.edge : 0;
    if (placing.edge && !placing.moreToLoad) medium.resize(loaded * blockSize);

    const MemoryWindow memory(medium, placing.blockSize, loaded);
    const Carve answer = placing.label.empty()
                             ? carver.carveFromHeader(memory.window, start)
                             : carver.carveFromKeyword(memory.window, start, placing.label, placing.hitOffset);
    return {answer.result, answer.endBlock - start};
}

struct CarverCase {
    const char* what;
    Bytes file;
    Carve expected;
    Placing placing = {};
};

inline void expectCarves(SequentialCarver&& carver, const std::vector<CarverCase>& cases) {
    for (const auto& [what, file, expected, placing] : cases) EXPECT_EQ(carve(carver, file, placing), expected) << what;
}

/// Expects the carve to end with the block that holds the byte at `offset`, whatever the block size.
void expectEndAtByte(auto&& carver, const Bytes& file, CarveResult result, size_t offset) {
    for (const int32_t blockSize : kBlockSizes) {
        const Carve expected{result, static_cast<BlockNumber>(offset / blockSize)};
        EXPECT_EQ(carve(carver, file, {.blockSize = blockSize}), expected) << "in blocks of " << blockSize;
    }
}

inline Bytes joined(std::initializer_list<Bytes> pieces) {
    Bytes whole;
    for (const Bytes& piece : pieces) append(whole, piece);
    return whole;
}

/// A copy with other bytes at `offset`.
inline Bytes patched(Bytes file, size_t offset, const Bytes& bytes) {
    put(file, offset, bytes);
    return file;
}
inline Bytes patched(Bytes file, size_t offset, std::string_view text) {
    return patched(std::move(file), offset, bytesOf(text));
}

inline Bytes u32Field(uint32_t value, ByteOrder order) {
    Bytes field;
    appendField(field, value, sizeof(value), order);
    return field;
}
inline Bytes u32le(uint32_t value) {
    return u32Field(value, ByteOrder::Little);
}
inline Bytes u32be(uint32_t value) {
    return u32Field(value, ByteOrder::Big);
}

}  // namespace Reassembly::test
