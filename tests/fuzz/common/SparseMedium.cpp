/*
 * Packs a medium into records and serves reads from them. The first record gives only the length;
 * the others are indexed by position, and a read lays their lines over zeros. The records are
 * borrowed, so the input must outlive the object.
 */
#include "fuzz/common/SparseMedium.h"

#include <cstring>

namespace Reassembly::test {
namespace {

/// Room for the smallest FAT32 volume.
constexpr int64_t kLongestMedium = 64 << 20;
constexpr size_t kFlagsAt = 3;
constexpr size_t kLineAt = 4;
/// The flags of a line in a bad sector.
constexpr uint8_t kUnreadable = 0xFF;
constexpr int kInputOutputError = 5;

int64_t positionOf(ByteView record) {
    return record.field(0, kFlagsAt, ByteOrder::Little) * SparseMedium::kLineSize % kLongestMedium;
}

}  // namespace

Bytes SparseMedium::pack(ByteView medium) {
    Bytes input;
    const auto addRecord = [&](size_t position, ByteView line) {
        // The number fills four bytes, so the flags stay zero for numbers below 2^24.
        appendField(input, position / kLineSize, kLineAt, ByteOrder::Little);
        append(input, line);
        padTo(input, kRecordSize);
    };
    addRecord(medium.size(), {});
    const std::string zeros(kLineSize, '\0');
    for (size_t position = 0; position < medium.size(); position += kLineSize) {
        if (!medium.matches(position, zeros)) addRecord(position, medium.from(position, kLineSize));
    }
    return input;
}

SparseMedium::SparseMedium(ByteView input) : length_(positionOf(input)) {
    for (size_t at = kRecordSize; input.has(at, kRecordSize); at += kRecordSize) {
        const ByteView record = input.slice(at, kRecordSize);
        lines_[positionOf(record)] = record.from(kLineAt);
        if (record.u8(kFlagsAt) == kUnreadable) unreadable_.insert(positionOf(record));
    }
}

SparseMedium::ReadResult SparseMedium::read(int64_t offset, std::span<uint8_t> buffer) {
    const int64_t end = std::clamp(length_, offset, offset + std::ssize(buffer));
    // The two bounds differ just when an unreadable line starts in the range; then the whole read
    // fails.
    if (unreadable_.lower_bound(offset) != unreadable_.lower_bound(end)) return {.error = kInputOutputError};

    std::memset(buffer.data(), 0, end - offset);
    // Reads must start and end on multiples of 64, as lines are found by their start and copied
    // whole.
    for (auto line = lines_.lower_bound(offset); line != lines_.end() && line->first < end; ++line) {
        std::memcpy(&buffer[line->first - offset], line->second.data(), kLineSize);
    }
    return {.bytes = end - offset};
}

}  // namespace Reassembly::test
