#include "io/WindowReader.h"

namespace Reassembly::io {

BlockNumber WindowReader::blockOf(uint64_t offset) const {
    const auto blocks = static_cast<int64_t>(std::min<uint64_t>(offset / blockSize(), INT64_MAX));
    return checkedAdd(startBlock_, blocks).value_or(INT64_MAX);
}

ByteView WindowReader::bytesFrom(uint64_t offset) const {
    return ByteView(window_.findRun(blockOf(offset))).from(offset % blockSize());
}

bool WindowReader::read(uint64_t offset, std::span<uint8_t> buffer) const {
    while (!buffer.empty()) {
        const ByteView piece = bytesFrom(offset).from(0, buffer.size());
        if (piece.empty()) return false;
        std::ranges::copy(piece, buffer.begin());
        buffer = buffer.subspan(piece.size());
        offset += piece.size();
    }
    return true;
}

}  // namespace Reassembly::io
