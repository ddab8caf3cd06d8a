#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

/// The structure that TIFF files and most camera raw formats share (TIFF 6.0, section 2).
namespace Reassembly::tiff {

enum class Tag : uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    Make = 271,
    Model = 272,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    PlanarConfiguration = 284,
    DateTime = 306,
    TileOffsets = 324,
    TileByteCounts = 325,
    SubIfds = 330,
    JpegOffset = 513,
    JpegByteCount = 514,
    ExifIfd = 34665,
    GpsIfd = 34853,
    DateTimeOriginal = 36867,
    MakerNote = 37500,
    ColorSpace = 40961,
    PixelXDimension = 40962,
    PixelYDimension = 40963,
    InteroperabilityIfd = 40965,
    DngVersion = 50706,
    DngPrivateData = 50740,
};

/// Values of `Tag::Compression`.
enum Compression : uint32_t { kUncompressed = 1, kOldJpeg = 6, kJpeg = 7 };

enum class Type : uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7, Ifd = 13 };

/// The bytes of one value. An unknown type counts as 1; an `Ifd` is an offset, like a `Long`.
[[nodiscard]] constexpr uint32_t sizeOf(Type type) {
    constexpr uint8_t kSizes[] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type <= Type::Ifd ? kSizes[static_cast<size_t>(type)] : 1;
}

/// A run of bytes, counted from the first byte of the file. Made of 32-bit fields, so its end cannot wrap.
struct Extent {
    uint64_t offset = 0;
    uint64_t length = 0;

    [[nodiscard]] constexpr uint64_t end() const { return offset + length; }
};

struct Entry {
    static constexpr size_t kSize = 12;

    Tag tag;
    Type type;
    uint32_t count;
    /// The last four bytes, taken as an offset in the file. For tags that point at a directory, whatever their type.
    uint64_t target;
    /// Where the values are: in the entry itself when they fit there, else at `target`.
    Extent values;
};

/// How reading a structure came out.
enum class Status {
    Ok,
    Malformed,
    Missing,  ///< It lies beyond the buffer, or in a block that is not loaded.
};

/// An image file directory (IFD), as far as it could be read.
struct Directory {
    uint64_t offset = 0;
    std::vector<Entry> entries;  ///< Those before the fault, when `status` tells of one.
    Status status = Status::Ok;
    /// The offset of the next directory, 0 after the last. Nothing when it could not be read.
    std::optional<uint32_t> next;

    /// Where the entries end, and the offset of the next directory is stored.
    [[nodiscard]] uint64_t linkOffset() const { return offset + sizeof(uint16_t) + entries.size() * Entry::kSize; }
    [[nodiscard]] uint64_t end() const { return linkOffset() + sizeof(uint32_t); }

    /// The first entry with that tag, or null.
    [[nodiscard]] const Entry* find(Tag tag) const {
        const auto entry = std::ranges::find(entries, tag, &Entry::tag);
        return entry != entries.end() ? &*entry : nullptr;
    }
};

}  // namespace Reassembly::tiff
