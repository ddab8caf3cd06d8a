#pragma once

#include <functional>
#include <string>

#include "decoders/raw/tiff/Directory.h"
#include "io/WindowReader.h"

namespace Reassembly::tiff {

/// Whether a run of bytes has the two ends of a JPEG stream.
struct JpegMarkers {
    bool start = false;
    bool end = false;

    [[nodiscard]] bool both() const { return start && end; }
};

/// Reads the directories and values of a TIFF file that is in memory or in the window. Borrows either.
///
/// All offsets count from the first byte of the file. A read gives nothing when one of its bytes is not there.
class Reader {
public:
    static constexpr uint16_t kMaxEntries = 512;
    static constexpr uint16_t kMaxMakerNoteEntries = 1000;
    /// An entry with more values than this makes its directory malformed.
    static constexpr uint32_t kMaxValues = 64000;

    Reader(ByteView file, ByteOrder order) : memory_(file), order_(order) {}
    Reader(const io::WindowReader& file, ByteOrder order) : window_(&file), order_(order) {}
    /// In the byte order that the file's first byte tells.
    explicit Reader(ByteView file) : Reader(file, file.u8(0) == 'I' ? ByteOrder::Little : ByteOrder::Big) {}

    /// The byte order that "II" or "MM" at `offset` stands for.
    [[nodiscard]] std::optional<ByteOrder> byteOrderAt(uint64_t offset) const;

    /// A reader for a structure inside the file, such as a maker note, whose stored offsets count from `base`.
    [[nodiscard]] Reader embeddedAt(uint64_t base, std::optional<ByteOrder> order = {}) const;
    /// The place in the file that a stored offset stands for.
    [[nodiscard]] uint64_t resolve(uint32_t storedOffset) const { return base_ + storedOffset; }

    // ---- Directories

    /// The offset of the first directory, as the header stores it.
    [[nodiscard]] std::optional<uint32_t> firstOffset() const;
    /// The directory at `offset`. It is malformed without entries, and with more than the limits allow.
    [[nodiscard]] Directory directory(uint64_t offset, uint16_t maxEntries = kMaxEntries,
                                      uint32_t maxValues = kMaxValues) const;
    /// The directories that hang on the header, in order. The list ends with the first one that has a fault, or whose
    /// `next` does not lead forward; it is cut at a length that no caller looks beyond.
    [[nodiscard]] std::vector<Directory> chain() const;

    /// Hands each directory to which a SubIFDs entry points to `visit`, until that answers anything but `Ok`.
    Status forEachSubDirectory(const Entry& entry, const std::function<Status(const Directory&)>& visit) const;

    // ---- Values

    /// One of an entry's values: 16 bits wide for a short, else 32.
    [[nodiscard]] std::optional<uint32_t> number(const Entry& entry, uint32_t index = 0) const;
    /// The first value of a tag; nothing also when the directory lacks it.
    [[nodiscard]] std::optional<uint32_t> number(const Directory& directory, Tag tag) const;
    /// All values of a tag; an empty list when the directory lacks it.
    [[nodiscard]] std::optional<std::vector<uint32_t>> numbers(const Directory& directory, Tag tag) const;

    /// The first strip of a directory, or else its JPEG stream. Empty when it has neither.
    [[nodiscard]] std::optional<Extent> firstStream(const Directory& directory) const;

    // ---- Bytes

    [[nodiscard]] bool has(uint64_t offset) const { return field(offset, 1).has_value(); }
    [[nodiscard]] std::optional<uint32_t> u32(uint64_t offset) const { return field(offset, 4); }
    /// The text at `offset`, up to a zero byte, `limit` characters or the last byte that is there.
    [[nodiscard]] std::string text(uint64_t offset, size_t limit) const;
    /// True when the bytes at `offset` are there, and are those of `signature`.
    [[nodiscard]] bool matches(uint64_t offset, std::string_view signature) const;
    /// Looks for FF D8 at the start of `stream` and FF D9 at its end.
    [[nodiscard]] std::optional<JpegMarkers> jpegMarkers(const Extent& stream) const;

private:
    [[nodiscard]] bool read(uint64_t offset, std::span<uint8_t> buffer) const;
    [[nodiscard]] std::optional<uint32_t> field(uint64_t offset, size_t width) const;
    [[nodiscard]] std::optional<Entry> entry(uint64_t offset) const;

    ByteView memory_;
    const io::WindowReader* window_ = nullptr;  ///< Null for a file in memory.
    ByteOrder order_;
    uint64_t base_ = 0;
};

}  // namespace Reassembly::tiff
