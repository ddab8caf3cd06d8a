/*
 * Builds the tables of a canonical Huffman code and finds the codes that are too long for direct
 * look-up. Codes are given out by length, then by symbol, and `findLongCode` relies on that same
 * order.
 */
#include "decoders/png_model/DeflateCode.h"

namespace Reassembly {
namespace {

/// A code is packed from its most significant bit, against the order of the stream.
uint32_t reverseBits(uint32_t code, unsigned length) {
    uint32_t reversed = 0;
    for (; length > 0; --length, code >>= 1) reversed = reversed << 1 | (code & 1);
    return reversed;
}

}  // namespace

std::optional<DeflateCode> DeflateCode::build(ByteView lengths) {
    DeflateCode result;
    size_t rank = 0;
    uint32_t code = 0;
    for (uint16_t length = 1; length <= kLongestCode; ++length, code <<= 1) {
        for (uint16_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths.u8(symbol) != length) continue;
            // The code has outgrown its length: a third code of length 1 would be 2, and 2 >> 1 is
            // 1.
            if (code >> length != 0) return std::nullopt;
            ++result.counts_[length];
            result.symbols_[rank++] = symbol;
            if (length <= kShortLength) {
                // Fills each index whose low bits are the code: 110 is reversed to 011 and fills
                // 3, 11, 19 and so on.
                for (uint32_t bits = reverseBits(code, length); bits < result.shortCodes_.size(); bits += 1 << length) {
                    result.shortCodes_[bits] = {symbol, length};
                }
            }
            ++code;
        }
    }
    return result;
}

DeflateCode::Entry DeflateCode::findLongCode(uint32_t bits) const {
    uint32_t offset = 0;  // From the first code of this length.
    size_t rank = 0;      // Of that first code.
    for (uint16_t length = 1; length <= kLongestCode; ++length, bits >>= 1) {
        offset = offset << 1 | (bits & 1);
        if (offset < counts_[length]) return {symbols_[rank + offset], length};
        // Skips this length's codes, so that the next bit extends only longer ones.
        offset -= counts_[length];
        rank += counts_[length];
    }
    return {};
}

}  // namespace Reassembly
