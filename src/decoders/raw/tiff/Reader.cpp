/*
 * Reads TIFF structures out of a file window or a block of memory, and tells data that cannot be
 * read from data that are wrong. Bytes are fetched by read(), mostly by way of field(), which
 * applies order_. Offsets stored in the file count from base_ and must pass through resolve(); the
 * offsets that the methods here take are already absolute. A failed read comes back as an empty
 * optional or as Status::Missing, except in text() and matches(), which treat it as an end or a
 * mismatch.
 */
#include "decoders/raw/tiff/Reader.h"

#include <cstring>

#include "decoders/jpeg_model/Marker.h"

namespace Reassembly::tiff {
namespace {

constexpr uint64_t kFirstOffsetAt = 4;
constexpr size_t kMaxChainLength = 16;

enum EntryField : size_t { kTagAt = 0, kTypeAt = 2, kCountAt = 4, kValueAt = 8 };
constexpr uint64_t kInlineBytes = Entry::kSize - kValueAt;

}  // namespace

std::optional<ByteOrder> Reader::byteOrderAt(uint64_t offset) const {
    if (matches(offset, "II")) return ByteOrder::Little;
    if (matches(offset, "MM")) return ByteOrder::Big;
    return std::nullopt;
}

Reader Reader::embeddedAt(uint64_t base, std::optional<ByteOrder> order) const {
    Reader embedded = *this;
    // The new base is an offset in the file and replaces the old one; it is not added to it.
    embedded.base_ = base;
    embedded.order_ = order.value_or(order_);
    return embedded;
}

std::optional<uint32_t> Reader::firstOffset() const {
    return u32(base_ + kFirstOffsetAt);
}

Directory Reader::directory(uint64_t offset, uint16_t maxEntries, uint32_t maxValues) const {
    Directory directory;
    directory.offset = offset;
    // Moves the directory out, so each call must be the method's last act.
    const auto endWith = [&](Status status) {
        directory.status = status;
        return std::move(directory);
    };

    const auto count = field(offset, sizeof(uint16_t));
    if (!count) return endWith(Status::Missing);
    if (*count == 0 || *count > maxEntries) return endWith(Status::Malformed);
    while (directory.entries.size() < *count) {
        // linkOffset() grows with the entries: for a directory at 100 they are read at 102, 114,
        // 126 and so on.
        const auto next = entry(directory.linkOffset());
        if (!next) return endWith(Status::Missing);
        if (next->count > maxValues) return endWith(Status::Malformed);
        directory.entries.push_back(*next);
    }
    // An unreadable link leaves next empty while the status is still Ok, so callers have to test
    // both.
    directory.next = u32(directory.linkOffset());
    return endWith(Status::Ok);
}

std::vector<Directory> Reader::chain() const {
    std::vector<Directory> directories;
    uint32_t previous = 0;
    uint32_t offset = firstOffset().value_or(0);
    // Offsets must rise, which rules out endless loops and ends the chain at 0: links of 8, 500
    // and 300 yield two directories.
    while (offset > previous && directories.size() < kMaxChainLength) {
        directories.push_back(directory(resolve(offset)));
        previous = offset;
        offset = directories.back().next.value_or(0);
    }
    return directories;
}

Status Reader::forEachSubDirectory(const Entry& entry, const std::function<Status(const Directory&)>& visit) const {
    for (uint32_t index = 0; index < entry.count; ++index) {
        const auto offset = number(entry, index);
        if (!offset) return Status::Missing;
        // The directory is passed on even if it could not be read in full; visit has to look at
        // its status.
        if (const Status status = visit(directory(resolve(*offset))); status != Status::Ok) return status;
    }
    return Status::Ok;
}

std::optional<Entry> Reader::entry(uint64_t offset) const {
    uint8_t buffer[Entry::kSize];
    if (!read(offset, buffer)) return std::nullopt;
    const ByteView bytes(buffer);
    const auto type = static_cast<Type>(bytes.u16(kTypeAt, order_));
    const uint32_t count = bytes.u32(kCountAt, order_);
    const uint64_t target = resolve(bytes.u32(kValueAt, order_));
    // Widened first, because a 32-bit count times the size could overflow.
    const uint64_t length = uint64_t{count} * sizeOf(type);
    // Two Shorts take 4 bytes and lie in the entry at offset + 8; three take 6 and lie at target.
    return Entry{.tag = static_cast<Tag>(bytes.u16(kTagAt, order_)),
                 .type = type,
                 .count = count,
                 .target = target,
                 .values = {length <= kInlineBytes ? offset + kValueAt : target, length}};
}

std::optional<uint32_t> Reader::number(const Entry& entry, uint32_t index) const {
    // Every type but Short is read as four bytes. The index is not checked against the count, so
    // callers must keep it below.
    const size_t width = entry.type == Type::Short ? sizeof(uint16_t) : sizeof(uint32_t);
    return field(entry.values.offset + uint64_t{index} * width, width);
}

std::optional<uint32_t> Reader::number(const Directory& directory, Tag tag) const {
    const Entry* entry = directory.find(tag);
    return entry ? number(*entry) : std::nullopt;
}

std::optional<std::vector<uint32_t>> Reader::numbers(const Directory& directory, Tag tag) const {
    std::vector<uint32_t> values;
    const Entry* entry = directory.find(tag);
    // A missing tag gives an empty list, an unreadable value no list at all.
    for (uint32_t index = 0; entry && index < entry->count; ++index) {
        const auto value = number(*entry, index);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<Extent> Reader::firstStream(const Directory& directory) const {
    const bool hasStrips = directory.find(Tag::StripOffsets) != nullptr;
    const Entry* offsets = directory.find(hasStrips ? Tag::StripOffsets : Tag::JpegOffset);
    const Entry* byteCounts = directory.find(hasStrips ? Tag::StripByteCounts : Tag::JpegByteCount);
    // An empty extent says that the directory names no stream; an empty optional says that the
    // numbers could not be read.
    if (!offsets || !byteCounts) return Extent{};

    const auto offset = number(*offsets);
    const auto length = number(*byteCounts);
    if (!offset || !length) return std::nullopt;
    return Extent{resolve(*offset), *length};
}

std::string Reader::text(uint64_t offset, size_t limit) const {
    std::string text;
    while (text.size() < limit) {
        const uint32_t character = field(offset + text.size(), 1).value_or(0);
        if (character == 0) break;
        text += static_cast<char>(character);
    }
    return text;
}

bool Reader::matches(uint64_t offset, std::string_view signature) const {
    // An unreadable byte equals nothing in the signature. The cast matters where char is signed:
    // without it FF would be compared as 4294967295 instead of 255.
    return std::ranges::all_of(signature, [&](char byte) { return field(offset++, 1) == static_cast<uint8_t>(byte); });
}

std::optional<JpegMarkers> Reader::jpegMarkers(const Extent& stream) const {
    // This also keeps the subtractions below from reaching before the stream.
    if (stream.length < jpeg::kMarkerSize) return JpegMarkers{};
    if (!has(stream.offset + 1) || !has(stream.end() - 1)) return std::nullopt;
    return JpegMarkers{matches(stream.offset, jpeg::kSoiBytes),
                       matches(stream.end() - jpeg::kMarkerSize, jpeg::kEoiBytes)};
}

bool Reader::read(uint64_t offset, std::span<uint8_t> buffer) const {
    if (window_) return window_->read(offset, buffer);
    if (!memory_.has(offset, buffer.size())) return false;
    std::memcpy(buffer.data(), memory_.data() + offset, buffer.size());
    return true;
}

std::optional<uint32_t> Reader::field(uint64_t offset, size_t width) const {
    uint8_t bytes[sizeof(uint32_t)] = {};
    // The width may be at most four, the size of the buffer.
    if (!read(offset, std::span(bytes).first(width))) return std::nullopt;
    return static_cast<uint32_t>(ByteView(bytes).field(0, width, order_));
}

}  // namespace Reassembly::tiff
