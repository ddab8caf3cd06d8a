/*
 * Turns a stretch of a file into reads of the medium, range by range in the layout's order.
 * `readToEnd` finds where each range lies, skips those before the offset and hands the rest to
 * `readPiece`, which tells the medium's end from a failed read. `random_read` builds on it and
 * accepts nothing short of a full buffer.
 */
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
    const auto delivered = readToEnd(buffer, layout, fileOffset);
    if (delivered && *delivered < std::ssize(buffer)) {
        diagnose("_ERROR_ New Random read should not have bytes read less than rrS");
    }
    // An empty optional equals no number, so a failed read gives false here as well.
    return delivered == std::ssize(buffer);
}

std::optional<int64_t> FileLayoutToByteStream::readToEnd(std::span<uint8_t> buffer, const FileLayout& layout,
                                                         int64_t fileOffset) {
    if (fileOffset < 0) return std::nullopt;
    const int64_t wanted = std::ssize(buffer);
    int64_t skip = fileOffset;
    for (const BlockRange& range : layout) {
        if (buffer.empty()) break;
        const auto start =
            positionOfBlock(range.first(), geometry_.blockSize, geometry_.byteOffset, geometry_.firstBlock);
        const auto length = checkedMul(range.length(), geometry_.blockSize);
        // This comes before the skip, so a marker range fails the call even when it lies wholly
        // before the offset. The checked sum keeps `*start + skip` from overflowing.
        if (!start || !length || !checkedAdd(*start, *length)) return std::nullopt;
        // With 512-byte blocks, ranges 10-11 and 20-20 and offset 1100, the first range takes off
        // 1024 and reading starts 76 bytes into block 20.
        if (skip >= *length) {
            skip -= *length;
            continue;
        }

        const auto piece = buffer.first(std::min<int64_t>(*length - skip, std::ssize(buffer)));
        const auto got = readPiece(piece, *start + skip);
        if (!got) return std::nullopt;
        buffer = buffer.subspan(*got);
        // The medium ends inside this range: what the layout puts after it is not there.
        if (*got < std::ssize(piece)) return wanted - std::ssize(buffer);
        skip = 0;
    }
    if (!buffer.empty()) return std::nullopt;
    return wanted;
}

/// Fewer bytes than the buffer holds only where the medium ends; nothing when the read failed.
std::optional<int64_t> FileLayoutToByteStream::readPiece(std::span<uint8_t> buffer, int64_t position) {
    const bool isOpen = stream_.is_open();
    const int64_t end = stream_.size();
    // The caller takes 0 as the medium's end, so a closed stream must not get this answer.
    if (isOpen && position >= end) return 0;
    const int64_t got = stream_.read_at(buffer, position);
    if (got == std::ssize(buffer)) return got;

    if (got < 0) {
        diagnose("read failed", got, " ", buffer.size());
    } else if (stream_.fail()) {
        diagnose("Reassembly::io::FileLayoutToByteStream::random_read : 227 Media buffer failed after read.", got);
    } else if (isOpen && position + got == end) {
        return got;
    } else {
        diagnose("too few read ", got);
    }
    return std::nullopt;
}

}  // namespace Reassembly::io
