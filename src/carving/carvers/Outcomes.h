#pragma once

#include "io/WindowReader.h"

// The answers that the carvers' walks give. `size` counts the bytes that are believed to be the file's; with 0 the
// answer is the start block.

namespace Reassembly {

[[nodiscard]] inline Carve endFound(const io::WindowReader& file, uint64_t size) {
    return {CarveResult::EndFound, file.lastBlockOf(size)};
}

[[nodiscard]] inline Carve stopped(const io::WindowReader& file, uint64_t size = 0) {
    return {CarveResult::Stop, file.lastBlockOf(size)};
}

/// Stops with the block that holds the byte at `offset`.
[[nodiscard]] inline Carve stoppedAt(const io::WindowReader& file, uint64_t offset) {
    return {CarveResult::Stop, file.blockOf(offset)};
}

[[nodiscard]] inline Carve failed(const io::WindowReader& file) {
    return {CarveResult::Failure, file.startBlock()};
}

[[nodiscard]] inline Carve blockMissing(const io::WindowReader& file, uint64_t size = 0) {
    return {file.missingBlockResult(), file.lastBlockOf(size)};
}

/// The same, with the block that holds the byte at `offset`.
[[nodiscard]] inline Carve blockMissingAfter(const io::WindowReader& file, uint64_t offset) {
    return {file.missingBlockResult(), file.blockOf(offset)};
}

/// For the formats that cannot be judged without the block: a failure, unless the window may yet load it.
[[nodiscard]] inline Carve vitalBlockMissing(const io::WindowReader& file) {
    return file.missingBlockResult() == CarveResult::NeedMoreBlocks ? blockMissing(file) : failed(file);
}

}  // namespace Reassembly
