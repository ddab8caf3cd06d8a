#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// 128-bit vectors. Arithmetic and shuffles are the compiler's own vector operators; the three operations that those
// cannot express use SSE2, which every x86-64 processor has, and plain loops elsewhere.

namespace Reassembly::jpeg::simd {

static_assert(std::endian::native == std::endian::little, "casts between vectors assume the low lane comes first");

using Uint8x16 = uint8_t __attribute__((vector_size(16)));
using Int16x8 = int16_t __attribute__((vector_size(16)));
using Int32x4 = int32_t __attribute__((vector_size(16)));
using Uint64x2 = uint64_t __attribute__((vector_size(16)));

/// Eight numbers of 32 bits.
struct Int32x8 {
    Int32x4 low;
    Int32x4 high;

    friend Int32x8 operator+(Int32x8 a, Int32x8 b) { return {a.low + b.low, a.high + b.high}; }
    friend Int32x8 operator-(Int32x8 a, Int32x8 b) { return {a.low - b.low, a.high - b.high}; }
    friend Int32x8 operator+(Int32x8 a, int32_t b) { return {a.low + b, a.high + b}; }
    friend Int32x8 operator>>(Int32x8 a, int shift) { return {a.low >> shift, a.high >> shift}; }
};

/// Eight pairs of 16-bit numbers.
struct Pairs {
    Int16x8 low;
    Int16x8 high;
};

inline Int16x8 load(const int16_t* numbers) {
    Int16x8 vector;
    std::memcpy(&vector, numbers, sizeof vector);
    return vector;
}

/// Eight bytes, as 16-bit numbers.
inline Int16x8 loadBytes(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return Int16x8(__builtin_shufflevector(Uint8x16(Uint64x2{word, 0}), Uint8x16{},  //
                                           0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

inline void storeWord(uint8_t* bytes, uint64_t word) {
    std::memcpy(bytes, &word, sizeof word);
}

inline Int16x8 min(Int16x8 a, Int16x8 b) {
    return a < b ? a : b;
}

inline Int16x8 max(Int16x8 a, Int16x8 b) {
    return a > b ? a : b;
}

/// a - b for each number, kept within -32768..32767.
inline Int16x8 subtractSaturated(Int16x8 a, Int16x8 b) {
#ifdef __SSE2__
    return Int16x8(_mm_subs_epi16(__m128i(a), __m128i(b)));
#else
    Int16x8 differences = {};
    for (int i = 0; i < 8; ++i) differences[i] = static_cast<int16_t>(std::clamp(a[i] - b[i], INT16_MIN, INT16_MAX));
    return differences;
#endif
}

/// (a[0], b[0]), (a[1], b[1]), ...
inline Pairs zip(Int16x8 a, Int16x8 b) {
    return {__builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11),
            __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15)};
}

/// The pair (a[2 * Index], a[2 * Index + 1]), eight times.
template <int Index>
Pairs repeatPair(Int16x8 a) {
    const auto repeated = Int16x8(__builtin_shufflevector(Int32x4(a), Int32x4(a), Index, Index, Index, Index));
    return {repeated, repeated};
}

/// a[0], a[2], a[1], a[3], a[4], a[6], a[5], a[7].
inline Int16x8 pairEvenAndOdd(Int16x8 a) {
    return __builtin_shufflevector(a, a, 0, 2, 1, 3, 4, 6, 5, 7);
}

/// a[0], a[1], a[2], a[3], a[7], a[6], a[5], a[4].
inline Int16x8 reverseRightHalf(Int16x8 a) {
    return __builtin_shufflevector(a, a, 0, 1, 2, 3, 7, 6, 5, 4);
}

constexpr Pairs repeatPair(int16_t a, int16_t b) {
    return {Int16x8{a, b, a, b, a, b, a, b}, Int16x8{a, b, a, b, a, b, a, b}};
}

/// a[0] * b[0] + a[1] * b[1], a[2] * b[2] + a[3] * b[3], ...
inline Int32x4 multiplyAdd(Int16x8 a, Int16x8 b) {
#ifdef __SSE2__
    return Int32x4(_mm_madd_epi16(__m128i(a), __m128i(b)));
#else
    Int32x4 sums = {};
    for (int i = 0; i < 4; ++i) sums[i] = a[2 * i] * b[2 * i] + a[2 * i + 1] * b[2 * i + 1];
    return sums;
#endif
}

inline Int32x8 multiplyAdd(Pairs a, Pairs b) {
    return {multiplyAdd(a.low, b.low), multiplyAdd(a.high, b.high)};
}

/// The numbers must fit.
inline Int16x8 narrow(Int32x8 a) {
#ifdef __SSE2__
    return Int16x8(_mm_packs_epi32(__m128i(a.low), __m128i(a.high)));
#else
    return __builtin_shufflevector(Int16x8(a.low), Int16x8(a.high), 0, 2, 4, 6, 8, 10, 12, 14);
#endif
}

/// The sum of the absolute differences between the eight bytes at `a` and those at `b`.
inline uint32_t sumOfAbsoluteDifferences(const uint8_t* a, const uint8_t* b) {
#ifdef __SSE2__
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_sad_epu8(left, right)));
#else
    uint32_t sum = 0;
    for (int i = 0; i < 8; ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    return sum;
#endif
}

/// The numbers of `a`, then those of `b`, clamped to 0..255.
inline Uint8x16 clampToBytes(Int16x8 a, Int16x8 b) {
#ifdef __SSE2__
    return Uint8x16(_mm_packus_epi16(__m128i(a), __m128i(b)));
#else
    Uint8x16 bytes = {};
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(std::clamp<int>(i < 8 ? a[i] : b[i - 8], 0, 255));
    return bytes;
#endif
}

}  // namespace Reassembly::jpeg::simd
