#include "utils/Crc32.h"

#include <array>

namespace Reassembly {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;
constexpr size_t kStride = 8;

/// kTables[n][b] is the remainder of the byte b followed by n zero bytes, so that a step can take eight bytes.
constexpr auto kTables = [] {
    std::array<std::array<uint32_t, 256>, kStride> tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t remainder = byte;
        for (auto& table : tables) {
            for (int bit = 0; bit < 8; ++bit) remainder = remainder >> 1 ^ (remainder & 1 ? kPolynomial : 0);
            table[byte] = remainder;
        }
    }
    return tables;
}();

}  // namespace

uint32_t crc32(ByteView bytes, uint32_t soFar) {
    uint32_t crc = ~soFar;
    for (; bytes.size() >= kStride; bytes = bytes.from(kStride)) {
        const uint64_t word = bytes.u64le(0) ^ crc;
        crc = 0;
        for (size_t i = 0; i < kStride; ++i) crc ^= kTables[kStride - 1 - i][word >> (8 * i) & 0xFF];
    }
    for (const uint8_t byte : bytes) crc = crc >> 8 ^ kTables[0][(crc ^ byte) & 0xFF];
    return ~crc;
}

}  // namespace Reassembly
