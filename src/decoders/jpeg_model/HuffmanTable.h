#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Reassembly::jpeg {

inline constexpr int kMaxCodeLength = 16;
inline constexpr size_t kMaxSymbols = 256;

/// A table as DHT gives it (T.81 B.2.4.2).
struct RawHuffmanTable {
    bool defined = false;
    /// How many codes there are of 1, 2, ... 16 bits.
    std::array<uint8_t, kMaxCodeLength> counts = {};
    std::array<uint8_t, kMaxSymbols> symbols = {};
};

enum class TableClass { Dc, Ac };

/// A table made ready for decoding. It never changes, so a state shares it with its snapshots.
///
/// A symbol gives a run of zeros and the size of the value whose bits follow the code (T.81 F.1.2.2). The table
/// resolves code and value together: once the first bit of the value has told its sign, the value is all those bits,
/// read as one number, plus a constant.
class HuffmanTable {
public:
    /// Added to the run of a symbol that ends the band, which carries any position past the end of the block.
    static constexpr uint8_t kEndOfBand = 64;

    /// One word, which a decoder loads at once: the length comes first, so that a shift by the word is one by it.
    class Entry {
    public:
        constexpr Entry() = default;
        constexpr Entry(uint8_t length, uint8_t run, uint16_t bias)
            : word_(length | uint32_t{run} << 8 | uint32_t{bias} << 16) {}

        /// Of code and value together, at most 31. 0 when there is no such code.
        [[nodiscard]] int length() const { return static_cast<int>(word_ & 0xFF); }
        [[nodiscard]] uint8_t run() const { return static_cast<uint8_t>(word_ >> 8); }
        /// The constant, modulo 2^16.
        [[nodiscard]] uint16_t bias() const { return static_cast<uint16_t>(word_ >> 16); }

    private:
        uint32_t word_ = 0;
    };

    /// Null when the counts describe no prefix code, or a DC symbol is no size.
    [[nodiscard]] static std::shared_ptr<const HuffmanTable> derive(const RawHuffmanTable& raw, TableClass tableClass);

    /// Both take the coming bits, the first in the top place. `findShort` knows only the frequent, short codes.
    [[nodiscard]] Entry findShort(uint64_t bits) const { return lookAhead_[bits >> (64 - kLookAheadBits)]; }
    [[nodiscard]] Entry findLong(uint64_t bits) const;

private:
    static constexpr int kLookAheadBits = 10;

    bool assignCodes(const RawHuffmanTable& raw);
    void addToLookAhead(uint32_t code, int length, uint8_t symbol);

    std::array<Entry, 1 << kLookAheadBits> lookAhead_ = {};
    /// By code length: the largest code so far, and what turns one of them into an index of `symbols_`.
    std::array<int32_t, kMaxCodeLength + 1> maxcode_ = {};
    std::array<int32_t, kMaxCodeLength + 1> valoffset_ = {};
    std::array<uint8_t, kMaxSymbols> symbols_ = {};
};

}  // namespace Reassembly::jpeg
