/*
 * Turns the code counts and symbols of a DHT segment into tables that resolve a code and the value
 * behind it in one step. `derive` checks the input, then `assignCodes` numbers the codes in order
 * of length and fills the look-ahead table through `addToLookAhead`. Codes that do not fit there
 * are left to `findLong`, which builds the same kind of entry on demand.
 */
#include "decoders/jpeg_model/HuffmanTable.h"

#include <algorithm>
#include <numeric>

namespace Reassembly::jpeg {
namespace {

constexpr uint8_t kMaxValueSize = 15;
/// With no value, this run stands for sixteen zeros; every shorter one ends the band.
constexpr uint8_t kLongestRun = 15;

// Take code 100 with a value of two bits. Value bits 01 make 10001, or 17; the excess is 16 + 3,
// which gives -2. Value bits 10 make 18, the excess is 16, and the value is 2.
HuffmanTable::Entry makeEntry(uint32_t code, int length, uint8_t symbol, bool negative) {
    const int size = symbol & kMaxValueSize;
    const int run = symbol >> 4;
    const bool endsBand = size == 0 && run != kLongestRun;
    // A negative value is stored as value + 2^size - 1 (T.81 F.2.2.1).
    const uint32_t excess = (code << size) + (negative ? (1U << size) - 1 : 0);
    return {static_cast<uint8_t>(length + size), static_cast<uint8_t>(endsBand ? HuffmanTable::kEndOfBand + run : run),
            static_cast<uint16_t>(0 - excess)};
}

}  // namespace

std::shared_ptr<const HuffmanTable> HuffmanTable::derive(const RawHuffmanTable& raw, TableClass tableClass) {
    const size_t symbolCount = std::accumulate(raw.counts.begin(), raw.counts.end(), size_t{0});
    // Sixteen counts of up to 255 could add up to 4080, and `assignCodes` indexes `symbols_`
    // without a check of its own.
    if (symbolCount > kMaxSymbols) return nullptr;
    const auto isNoSize = [](uint8_t symbol) { return symbol > kMaxValueSize; };
    if (tableClass == TableClass::Dc && std::any_of(raw.symbols.begin(), raw.symbols.begin() + symbolCount, isNoSize)) {
        return nullptr;
    }

    auto table = std::make_shared<HuffmanTable>();
    return table->assignCodes(raw) ? table : nullptr;
}

// T.81 annex C.
bool HuffmanTable::assignCodes(const RawHuffmanTable& raw) {
    symbols_ = raw.symbols;
    int32_t code = 0;
    int32_t index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length, code <<= 1) {
        // With one code of 2 bits and two of 3 bits, the latter are 2 and 3 and their symbols
        // start at index 1. The offset is -1, so code 3 finds symbol 2.
        valoffset_[length] = index - code;
        maxcode_[length] = code + raw.counts[length - 1] - 1;
        // No code may be all ones.
        if (maxcode_[length] >= (1 << length) - 1) return false;
        while (code <= maxcode_[length]) addToLookAhead(code++, length, symbols_[index++]);
    }
    return true;
}

void HuffmanTable::addToLookAhead(uint32_t code, int length, uint8_t symbol) {
    const int spareBits = kLookAheadBits - length;
    const bool needsSign = (symbol & kMaxValueSize) != 0;
    // The sign bit must lie within the ten bits looked up. A code of 10 bits therefore fits only
    // if no value follows it.
    if (spareBits < (needsSign ? 1 : 0)) return;

    const auto first = lookAhead_.begin() + (code << spareBits);
    const int count = 1 << spareBits;
    // A first value bit of 0 means negative, hence the lower half. With size 0 the two kinds of
    // entry are equal, and a single slot is filled by the second call.
    std::fill(first, first + count / 2, makeEntry(code, length, symbol, true));
    std::fill(first + count / 2, first + count, makeEntry(code, length, symbol, false));
}

HuffmanTable::Entry HuffmanTable::findLong(uint64_t bits) const {
    // Only for bits that `findShort` could not resolve: a shorter code would pass the comparison
    // at 10 bits and yield a wrong symbol. Length 10 is tried again for codes whose sign bit did
    // not fit.
    for (int length = kLookAheadBits; length <= kMaxCodeLength; ++length) {
        const auto code = static_cast<int32_t>(bits >> (64 - length));
        if (code <= maxcode_[length]) {
            const bool negative = (bits << length) >> 63 == 0;
            return makeEntry(code, length, symbols_[valoffset_[length] + code], negative);
        }
    }
    return {};
}

}  // namespace Reassembly::jpeg
