#include "io/FileLayoutToByteStream.h"

#include "io/FileSystemConfiguration.h"
#include "utils/Diagnostics.h"

namespace Reassembly::io {

bool FileLayoutToByteStream::open(const std::u16string& path) {
    if (stream_.is_open()) {
        diagnose("_INFO_ FLBS already initialized!!!! ");
        return true;
    }
    stream_.open(path);
    return stream_.is_open();
}

bool FileLayoutToByteStream::random_read(std::span<uint8_t> buffer, const FileLayout& layout, int64_t fileOffset) {
    if (fileOffset < 0) return false;
    int64_t skip = fileOffset;
    for (const BlockRange& range : layout) {
        if (buffer.empty()) break;
        const auto start =
            positionOfBlock(range.first(), geometry_.blockSize, geometry_.byteOffset, geometry_.firstBlock);
        const auto length = checkedMul(range.length(), geometry_.blockSize);
        if (!start || !length || !checkedAdd(*start, *length)) return false;
        if (skip >= *length) {
            skip -= *length;
            continue;
        }

        const auto piece = buffer.first(std::min<int64_t>(*length - skip, std::ssize(buffer)));
        if (!readExactly(piece, *start + skip)) return false;
        buffer = buffer.subspan(piece.size());
        skip = 0;
    }
    return buffer.empty();
}

bool FileLayoutToByteStream::readExactly(std::span<uint8_t> buffer, int64_t position) {
    const int64_t got = stream_.read_at(buffer, position);
    if (got == std::ssize(buffer)) return true;

    if (got < 0) {
        diagnose("read failed", got, " ", buffer.size());
    } else if (stream_.fail()) {
        diagnose("Reassembly::io::FileLayoutToByteStream::random_read : 227 Media buffer failed after read.", got);
    } else if (stream_.tellg() == geometry_.diskEnd) {
        diagnose("_ERROR_ New Random read should not have bytes read less than rrS");
    } else {
        diagnose("too few read ", got);
    }
    return false;
}

}  // namespace Reassembly::io
