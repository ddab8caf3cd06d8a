#pragma once

#include <array>
#include <optional>

#include "utils/ByteView.h"

namespace Reassembly {

/// The bits of a DEFLATE stream, least significant first. Past the end it gives zeros, and remembers that it did.
class DeflateBits {
public:
    explicit DeflateBits(ByteView bytes) : bytes_(bytes) {}

    /// At most 16 bits.
    [[nodiscard]] uint32_t peek(unsigned count) const {
        const uint64_t at = position_ / 8;
        const uint32_t window = bytes_.u8(at) | bytes_.u8(at + 1) << 8 | bytes_.u8(at + 2) << 16;
        return window >> position_ % 8 & ((1u << count) - 1);
    }
    void skip(unsigned count) { position_ += count; }
    uint32_t take(unsigned count) {
        const uint32_t bits = peek(count);
        skip(count);
        return bits;
    }

    /// What there is of `count` whole bytes, from the next byte boundary on.
    ByteView takeBytes(size_t count) {
        const uint64_t first = (position_ + 7) / 8;
        position_ = 8 * (first + count);
        return bytes_.from(first, count);
    }

    [[nodiscard]] bool atEnd() const { return position_ >= 8 * uint64_t{bytes_.size()}; }
    [[nodiscard]] bool overran() const { return position_ > 8 * uint64_t{bytes_.size()}; }

private:
    ByteView bytes_;
    uint64_t position_ = 0;
};

/// A canonical Huffman code (RFC 1951, 3.2.2).
class DeflateCode {
public:
    static constexpr size_t kMostSymbols = 288;

    /// From the code length of each symbol, 0 to 15. Nothing when the lengths ask for more codes than there are.
    [[nodiscard]] static std::optional<DeflateCode> build(ByteView lengths);

    /// The next symbol; nothing for bits that are no code, or at the end of the stream.
    [[nodiscard]] std::optional<uint16_t> read(DeflateBits& bits) const {
        Entry entry = shortCodes_[bits.peek(kShortLength)];
        if (entry.length == 0) entry = findLongCode(bits.peek(kLongestCode));
        bits.skip(entry.length);
        if (entry.length == 0 || bits.overran()) return std::nullopt;
        return entry.symbol;
    }

private:
    static constexpr unsigned kLongestCode = 15;
    static constexpr unsigned kShortLength = 9;

    struct Entry {
        uint16_t symbol = 0;
        uint16_t length = 0;  ///< 0 for no code.
    };

    [[nodiscard]] Entry findLongCode(uint32_t bits) const;

    std::array<Entry, 1 << kShortLength> shortCodes_{};  ///< By the stream's next bits.
    std::array<uint16_t, kLongestCode + 1> counts_{};    ///< Codes of each length.
    std::array<uint16_t, kMostSymbols> symbols_{};       ///< In the order of their codes.
};

}  // namespace Reassembly
