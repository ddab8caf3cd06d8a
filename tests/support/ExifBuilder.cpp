/*
 * Inserts segments behind a JPEG's start marker, above all an Exif one. The Exif data is a
 * big-endian TIFF structure built from the leaves up: texts and the thumbnail first, then the
 * directories that point at them, and last the header's pointer to the main directory. Offsets
 * count from the start of the TIFF header, so it is built in a buffer of its own and only then put
 * behind the Exif identifier.
 */
#include "support/ExifBuilder.h"

#include <stdexcept>

namespace Reassembly::test {
namespace {

constexpr ByteOrder kOrder = ByteOrder::Big;
constexpr uint8_t kApp1 = 0xE1;

enum Type : uint16_t { kAscii = 2, kShort = 3, kLong = 4 };
enum Tag : uint16_t {
    kCompression = 0x0103,
    kDateTime = 0x0132,
    kJpegOffset = 0x0201,
    kJpegLength = 0x0202,
    kExifDirectory = 0x8769,
    kDateTimeOriginal = 0x9003,
};

struct Entry {
    Tag tag;
    Type type;
    size_t count;
    size_t value;
};

/// Everything is appended before what points at it, so every offset is known when it is written.
size_t appendBytes(Bytes& tiff, ByteView bytes) {
    // TIFF wants directories and values at even offsets.
    padTo(tiff, 2);
    append(tiff, bytes);
    return tiff.size() - bytes.size();
}

// Entries are written in the order given. TIFF wants them ascending by tag, so callers must list
// them that way. A `next` of 0 ends the chain of directories.
size_t appendDirectory(Bytes& tiff, const std::vector<Entry>& entries, size_t next = 0) {
    Bytes directory;
    appendField(directory, entries.size(), 2, kOrder);
    for (const Entry& entry : entries) {
        appendField(directory, entry.tag, 2, kOrder);
        appendField(directory, entry.type, 2, kOrder);
        appendField(directory, entry.count, 4, kOrder);
        // A short fills the first two of the four value bytes, hence the shift: 6 is written as 00
        // 06 00 00.
        appendField(directory, entry.type == kShort ? entry.value << 16 : entry.value, 4, kOrder);
    }
    appendField(directory, next, 4, kOrder);
    return appendBytes(tiff, directory);
}

Entry appendText(Bytes& tiff, Tag tag, const std::string& text) {
    // The count includes the closing null. The value is an offset, which TIFF expects only for
    // more than four bytes, so the text needs at least four characters.
    return {tag, kAscii, text.size() + 1, appendBytes(tiff, bytesOf(text + '\0'))};
}

size_t appendThumbnail(Bytes& tiff, ByteView jpeg) {
    constexpr size_t kJpegCompression = 6;
    return appendDirectory(tiff, {{kCompression, kShort, 1, kJpegCompression},
                                  {kJpegOffset, kLong, 1, appendBytes(tiff, jpeg)},
                                  {kJpegLength, kLong, 1, jpeg.size()}});
}

}  // namespace

Bytes withExif(ByteView jpeg, const ExifNotes& notes) {
    // The last four bytes are a placeholder for the main directory's offset, filled in once that
    // is known.
    Bytes tiff{'M', 'M', 0, 42, 0, 0, 0, 0};
    std::vector<Entry> image;
    if (!notes.dateTime.empty()) image.push_back(appendText(tiff, kDateTime, notes.dateTime));
    if (!notes.dateTimeOriginal.empty()) {
        const Entry original = appendText(tiff, kDateTimeOriginal, notes.dateTimeOriginal);
        image.push_back({kExifDirectory, kLong, 1, appendDirectory(tiff, {original})});
    }
    // The thumbnail's directory is the one that follows the main directory, so it has to be
    // written before it.
    const size_t thumbnail = notes.thumbnail.empty() ? 0 : appendThumbnail(tiff, notes.thumbnail);
    putField(tiff, 4, appendDirectory(tiff, image, thumbnail), 4, kOrder);

    Bytes body{'E', 'x', 'i', 'f', 0, 0};
    append(body, tiff);
    return withSegment(jpeg, kApp1, body);
}

Bytes withSegment(ByteView jpeg, uint8_t marker, ByteView body) {
    // The length counts its own two bytes but not the marker, so a body can have at most 65533
    // bytes.
    const size_t length = 2 + body.size();
    if (length > UINT16_MAX) throw std::length_error("too long for a JPEG segment");
    Bytes result{0xFF, 0xD8, 0xFF, marker};
    appendField(result, length, 2, kOrder);
    append(result, body);
    // The start marker was already written above, so the JPEG's own two bytes are skipped.
    append(result, jpeg.from(2));
    return result;
}

}  // namespace Reassembly::test
