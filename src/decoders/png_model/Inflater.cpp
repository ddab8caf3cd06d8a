/*
 * Inflates a zlib stream block by block. Each block, stored or Huffman-coded, appends to one
 * buffer whose first 32 KiB are the window that matches copy from. When the buffer runs short of
 * room, and once after the final block, the new bytes go to the sink and the last 32 KiB move to
 * the front. Reads past the end give zeros, so the block decoders check for the end themselves.
 */
#include "decoders/png_model/Inflater.h"

#include <vector>

#include "decoders/png_model/DeflateCode.h"

namespace Reassembly {
namespace {

constexpr uint8_t kDeflateMethod = 8;
constexpr uint8_t kPresetDictionary = 0x20;

/// As far as a distance can reach. A stream that declares a smaller window merely uses less of it.
constexpr size_t kWindowSize = 32 << 10;
// Also the most that one round of `decodeBlock` can add, which is why `makeRoom` keeps this much
// free.
constexpr size_t kLongestMatch = 258;

enum BlockType : uint32_t { kStored, kFixedCodes, kDynamicCodes };

constexpr uint16_t kEndOfBlock = 256;
constexpr uint16_t kFirstLengthSymbol = 257;
constexpr uint16_t kLongestMatchSymbol = 285;
constexpr uint16_t kDistanceSymbols = 30;

/// The symbols of the code-length alphabet that are no lengths themselves.
enum RepeatSymbol : uint16_t { kRepeatLast = 16, kFewZeros = 17, kManyZeros = 18 };

struct BlockCodes {
    DeflateCode literals;  ///< And lengths.
    DeflateCode distances;
};

std::optional<BlockCodes> buildCodes(ByteView lengths, size_t literalCount) {
    const auto literals = DeflateCode::build(lengths.from(0, literalCount));
    // The distance lengths follow the literal lengths directly, and their symbols count from 0
    // again.
    const auto distances = DeflateCode::build(lengths.from(literalCount));
    if (!literals || !distances) return std::nullopt;
    return BlockCodes{*literals, *distances};
}

/// RFC 1951, 3.2.6.
const BlockCodes& fixedCodes() {
    static const BlockCodes codes = [] {
        // Count and code length of each run of symbols. The first four runs add up to 288,
        // `kMostSymbols`, which is where `buildCodes` splits off the distances.
        constexpr std::pair<size_t, uint8_t> kRuns[] = {{144, 8}, {112, 9}, {24, 7}, {8, 8}, {kDistanceSymbols, 5}};
        std::vector<uint8_t> lengths;
        for (const auto& [count, length] : kRuns) lengths.insert(lengths.end(), count, length);
        return *buildCodes(lengths, DeflateCode::kMostSymbols);
    }();
    return codes;
}

/// RFC 1951, 3.2.7.
std::optional<BlockCodes> readDynamicCodes(DeflateBits& bits) {
    constexpr uint8_t kOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // At most 257 + 31 = 288, which just fits the symbol table of `DeflateCode`.
    const size_t literalCount = 257 + bits.take(5);
    const size_t total = literalCount + 1 + bits.take(5);
    std::array<uint8_t, std::size(kOrder)> codeLengths{};
    // At most 4 + 15 = 19 lengths, the size of `kOrder`. Symbols that are left out keep length 0
    // and get no code.
    for (const uint8_t symbol : std::span(kOrder).first(4 + bits.take(4))) codeLengths[symbol] = bits.take(3);
    const auto lengthCode = DeflateCode::build(codeLengths);
    if (!lengthCode) return std::nullopt;

    std::vector<uint8_t> lengths;
    // Both alphabets are read as one sequence, because a repeat may cross from the literals into
    // the distances.
    while (lengths.size() < total) {
        const auto symbol = lengthCode->read(bits);
        if (!symbol || (*symbol == kRepeatLast && lengths.empty())) return std::nullopt;
        switch (*symbol) {
            // The last length is copied first, since `insert` must not be given a reference into
            // the vector itself.
            case kRepeatLast: lengths.insert(lengths.end(), 3 + bits.take(2), uint8_t{lengths.back()}); break;
            case kFewZeros: lengths.insert(lengths.end(), 3 + bits.take(3), 0); break;
            case kManyZeros: lengths.insert(lengths.end(), 11 + bits.take(7), 0); break;
            default: lengths.push_back(static_cast<uint8_t>(*symbol));
        }
    }
    // The last repeat may overshoot: three more lengths at 257 of 258 make 260.
    if (lengths.size() > total) return std::nullopt;
    return buildCodes(lengths, literalCount);
}

/// The two tables of RFC 1951, 3.2.5, follow one rule: two groups of codes without extra bits, then one more extra bit
/// for each further group. Gives the value less the table's first.
size_t readGroupedValue(DeflateBits& bits, unsigned code, unsigned groupSize) {
    if (code < 2 * groupSize) return code;
    // Length symbol 266 is code 9 in groups of 4: one extra bit, (4 + 1) << 1 = 10, so 10 or 11,
    // and a length of 13 or 14.
    const unsigned extraBits = code / groupSize - 1;
    return ((groupSize + code % groupSize) << extraBits) + bits.take(extraBits);
}

size_t readLength(DeflateBits& bits, uint16_t symbol) {
    // The last symbol breaks the rule, which would read six extra bits and start at 259.
    return symbol == kLongestMatchSymbol ? kLongestMatch : 3 + readGroupedValue(bits, symbol - kFirstLengthSymbol, 4);
}

size_t readDistance(DeflateBits& bits, uint16_t symbol) {
    return 1 + readGroupedValue(bits, symbol, 2);
}

class Inflater {
public:
    Inflater(ByteView blocks, const InflateSink& sink) : bits_(blocks), sink_(sink) {}

    bool run() {
        for (bool isFinal = false; !isFinal;) {
            // At the end of the data the zeros read as a stored block that is not final. That
            // block fails its end check, so the loop stops.
            isFinal = bits_.take(1) != 0;
            if (!inflateBlock()) return false;
        }
        return flush();
    }

private:
    bool inflateBlock() {
        switch (bits_.take(2)) {
            case kStored: return copyStoredBlock();
            case kFixedCodes: return decodeBlock(fixedCodes());
            case kDynamicCodes: {
                const auto codes = readDynamicCodes(bits_);
                return codes && decodeBlock(*codes);
            }
            default: return false;
        }
    }

    bool copyStoredBlock() {
        const uint16_t length = bits_.takeBytes(4).u16le(0);
        // Cut-off data gives fewer bytes here, but the position still moves on by the full length,
        // which the check below notices.
        for (const uint8_t byte : bits_.takeBytes(length)) {
            if (!makeRoom()) return false;
            output_[end_++] = byte;
        }
        // At least the stream's checksum follows.
        return !bits_.atEnd();
    }

    bool decodeBlock(const BlockCodes& codes) {
        while (makeRoom()) {
            const auto symbol = codes.literals.read(bits_);
            // The fixed code also has codes for 286 and 287, which mean nothing.
            if (!symbol || *symbol > kLongestMatchSymbol) return false;
            if (*symbol == kEndOfBlock) return true;
            if (*symbol < kEndOfBlock) {
                output_[end_++] = static_cast<uint8_t>(*symbol);
                continue;
            }

            const size_t length = readLength(bits_, *symbol);
            const auto distanceSymbol = codes.distances.read(bits_);
            if (!distanceSymbol || *distanceSymbol >= kDistanceSymbols) return false;
            // Extra bits are not checked for the end here: after an overrun the next symbol read
            // fails.
            copyMatch(length, readDistance(bits_, *distanceSymbol));
        }
        return false;
    }

    /// Byte by byte, because a match may repeat its own start.
    void copyMatch(size_t length, size_t distance) {
        uint8_t* to = &output_[end_];
        // Stays inside the buffer: the largest distance is 1 + 24576 + 8191 = 32768, and `end_` is
        // never below `kWindowSize`.
        const uint8_t* from = to - distance;
        for (size_t i = 0; i < length; ++i) to[i] = from[i];
        end_ += length;
    }

    bool makeRoom() { return end_ + kLongestMatch <= output_.size() || flush(); }

    bool flush() {
        if (!sink_(ByteView(output_).slice(kWindowSize, end_ - kWindowSize))) return false;
        // Keeps the last 32 KiB as the new window. With `end_` at 98100 the sink has just got
        // 65332 bytes, and everything moves down by as many.
        std::shift_left(output_.data(), output_.data() + end_, end_ - kWindowSize);
        end_ = kWindowSize;
        return true;
    }

    DeflateBits bits_;
    // Only a reference is kept, so the sink must outlive this object.
    const InflateSink& sink_;
    /// The window, zeros at first, then the bytes that the sink has not seen yet.
    std::vector<uint8_t> output_ = std::vector<uint8_t>(3 * kWindowSize);
    size_t end_ = kWindowSize;
};

}  // namespace

bool inflate(ByteView compressed, const InflateSink& sink) {
    if ((compressed.u8(0) & 0x0F) != kDeflateMethod || (compressed.u8(1) & kPresetDictionary) != 0) return false;
    return Inflater(compressed.from(2), sink).run();
}

}  // namespace Reassembly
