/*
 * Turns offsets within a file into blocks of the window and copies bytes across block ends. The
 * reads pass through bytesFrom, which keeps the last run it found and charges each call to the
 * window's effort.
 */
#include "io/WindowReader.h"

namespace Reassembly::io {
namespace {

/// To read a single field takes about as long as to search so many bytes.
constexpr size_t kEffortOfCall = 32;

}  // namespace

BlockNumber WindowReader::blockOf(uint64_t offset) const {
    // Both steps saturate at INT64_MAX, so a huge offset cannot wrap round to a block that is
    // loaded.
    const auto blocks = static_cast<int64_t>(std::min<uint64_t>(offset / blockSize(), INT64_MAX));
    return checkedAdd(startBlock_, blocks).value_or(INT64_MAX);
}

ByteView WindowReader::bytesFrom(uint64_t offset, uint64_t limit) const {
    // With 4096-byte blocks, offset 10000 starts a run at 8192 and reads 1808 bytes into it. A
    // failed lookup leaves the run empty, so the next call asks the window again.
    if (offset < runOffset_ || offset - runOffset_ >= run_.size()) {
        run_ = window_.findRun(blockOf(offset));
        runOffset_ = offset - offset % blockSize();
    }
    const ByteView bytes = run_.from(offset - runOffset_, limit);
    window_.addEffort(kEffortOfCall + bytes.size());
    return bytes;
}

bool WindowReader::read(uint64_t offset, std::span<uint8_t> buffer) const {
    return readAvailable(offset, buffer).size() == buffer.size();
}

ByteView WindowReader::readAvailable(uint64_t offset, std::span<uint8_t> buffer) const {
    size_t filled = 0;
    while (filled < buffer.size()) {
        const ByteView piece = bytesFrom(offset + filled, buffer.size() - filled);
        if (piece.empty()) break;
        std::ranges::copy(piece, buffer.data() + filled);
        filled += piece.size();
    }
    return {buffer.data(), filled};
}

}  // namespace Reassembly::io
