#include "decoders/jpeg_model/InverseDct.h"

#include <algorithm>

#include "decoders/jpeg_model/Simd.h"

// There are two ways through, with the same results to the bit. Nearly every block of a photograph is "mild": its
// coefficients are so small together that no sample can be out of range and nothing can overflow 16-bit vectors. The
// others take plain 64-bit arithmetic, which no coefficient can overflow.

namespace Reassembly::jpeg {
namespace {

using namespace simd;

constexpr int kConstantBits = 13;
/// The first pass keeps two extra bits. The second drops them, and the factor of 8 that both have gathered.
constexpr int kColumnShift = kConstantBits - 2;
constexpr int kRowShift = kConstantBits + 2 + 3;

constexpr int kSampleCenter = 128;
/// A result from -1024 to 1023 is accepted. Only its low ten bits count.
constexpr int kResultLimit = 1024;
constexpr int kResultBits = 10;

/// No coefficient adds more than 0.241 times itself to a result, so this sum keeps all of them within the limit.
constexpr int16_t kMildSum = 4096;
constexpr int16_t kCap = kMildSum + 1;

using Line = std::array<int64_t, kBlockSide>;

/// One dimension of the transform, scaled by 2^13. Each constant is a sum of cosines times the square root of 2.
constexpr Line butterflies(const Line& c) {
    const int64_t rotated = (c[2] + c[6]) * 4433;
    const int64_t outer = rotated + c[2] * 6270;
    const int64_t inner = rotated - c[6] * 15137;
    const int64_t sum = (c[0] + c[4]) << kConstantBits;
    const int64_t difference = (c[0] - c[4]) << kConstantBits;
    const std::array even = {sum + outer, difference + inner, difference - inner, sum - outer};

    const int64_t all = (c[1] + c[3] + c[5] + c[7]) * 9633;
    const int64_t z17 = (c[1] + c[7]) * -7373;
    const int64_t z35 = (c[3] + c[5]) * -20995;
    const int64_t z37 = (c[3] + c[7]) * -16069 + all;
    const int64_t z15 = (c[1] + c[5]) * -3196 + all;
    const std::array odd = {c[1] * 12299 + z17 + z15, c[3] * 25172 + z35 + z37, c[5] * 16819 + z35 + z15,
                            c[7] * 2446 + z17 + z37};

    Line out = {};
    for (size_t i = 0; i < even.size(); ++i) {
        out[i] = even[i] + odd[i];
        out[kBlockSide - 1 - i] = even[i] - odd[i];
    }
    return out;
}

template <class Number>
Number descale(Number value, int shift) {
    return (value + (1 << (shift - 1))) >> shift;
}

/// Both for one 16-bit number and for a vector of them.
template <class Number>
Number wrapAndCenter(Number result) {
    constexpr int kUnusedBits = 16 - kResultBits;
    return Number((Number(result << kUnusedBits) >> kUnusedBits) + kSampleCenter);
}

bool transformAnyBlock(const QuantTable& quant, const CoefficientBlock& block, SampleBlock& samples) {
    std::array<Line, kBlockSide> rows;
    for (size_t x = 0; x < kBlockSide; ++x) {
        Line column;
        for (size_t y = 0; y < kBlockSide; ++y)
            column[y] = int64_t{block[y * kBlockSide + x]} * quant[y * kBlockSide + x];
        column = butterflies(column);
        for (size_t y = 0; y < kBlockSide; ++y) rows[y][x] = descale(column[y], kColumnShift);
    }
    for (size_t y = 0; y < kBlockSide; ++y) {
        const Line row = butterflies(rows[y]);
        for (size_t x = 0; x < kBlockSide; ++x) {
            const int64_t result = descale(row[x], kRowShift);
            if (result < -kResultLimit || result >= kResultLimit) return false;
            samples[y][x] = static_cast<uint8_t>(std::clamp<int>(wrapAndCenter(static_cast<int16_t>(result)), 0, 255));
        }
    }
    return true;
}

/// What term `u` adds to output `x`. The butterflies round nothing, so these weights give exactly their results.
constexpr int16_t weight(size_t u, size_t x) {
    Line unit = {};
    unit[u] = 1;
    return static_cast<int16_t>(butterflies(unit)[x]);
}

/// The weights of terms U and V for output Y, for eight columns at once.
template <size_t U, size_t V, size_t Y>
constexpr Pairs kColumnWeights = repeatPair(weight(U, Y), weight(V, Y));

/// The weights of terms U and U + 2 for the first four outputs of one row. Output 7 - X takes the same weights from
/// the even terms as output X, and the negated ones from the odd terms.
template <size_t U>
constexpr Int16x8 kRowWeights = {weight(U, 0), weight(U + 2, 0), weight(U, 1), weight(U + 2, 1),
                                 weight(U, 2), weight(U + 2, 2), weight(U, 3), weight(U + 2, 3)};

Int16x8 rowOf(const CoefficientBlock& block, size_t y) {
    return load(&block[y * kBlockSide]);
}

/// Whether every coefficient outside the first four rows and the first four columns is 0, as in most blocks of a
/// photograph. The first pass then has nothing to add from the other rows, and the second nothing from the other
/// columns, so both leave them out: the sums are the same to the bit.
[[gnu::always_inline]] inline bool isInFirstQuarter(const CoefficientBlock& block) {
    constexpr Int16x8 kRightHalf = {0, 0, 0, 0, -1, -1, -1, -1};
    const Int16x8 outside = ((rowOf(block, 0) | rowOf(block, 1) | rowOf(block, 2) | rowOf(block, 3)) & kRightHalf) |
                            rowOf(block, 4) | rowOf(block, 5) | rowOf(block, 6) | rowOf(block, 7);
    const auto words = Uint64x2(outside);
    return (words[0] | words[1]) == 0;
}

constexpr Int16x8 kCaps = {kCap, kCap, kCap, kCap, kCap, kCap, kCap, kCap};

/// With `InFirstQuarter`, of a block for which `isInFirstQuarter` holds; the rows of zeros add nothing.
template <bool InFirstQuarter = false>
[[gnu::always_inline]] inline bool isMild(const Dequantizer& dequant, const CoefficientBlock& block) {
    constexpr size_t kRows = InFirstQuarter ? kBlockSide / 2 : kBlockSide;
    Int32x4 sums = {};
    for (size_t y = 0; y < kRows; ++y) {
        // The magnitude of -32768 saturates to 32767, which the cap brings down all the same.
        const Int16x8 row = rowOf(block, y);
        sums += multiplyAdd(min(max(row, subtractSaturated(Int16x8{}, row)), kCaps), rowOf(dequant.capped, y));
    }
    return sums[0] + sums[1] + sums[2] + sums[3] <= kMildSum;
}

/// A mild block, dequantised, from which rows of samples are computed two at a time. With `InFirstQuarter`, of a
/// block for which `isInFirstQuarter` holds, whose zeros it leaves out.
template <bool InFirstQuarter = false>
class MildBlock {
public:
    [[gnu::always_inline]] MildBlock(const Dequantizer& dequant, const CoefficientBlock& block) {
        const auto row = [&](size_t y) { return rowOf(block, y) * rowOf(dequant.capped, y); };
        rows02_ = zip(row(0), row(2));
        rows13_ = zip(row(1), row(3));
        if constexpr (!InFirstQuarter) {
            rows46_ = zip(row(4), row(6));
            rows57_ = zip(row(5), row(7));
        }
    }

    /// Row Y and its mirror image, row 7 - Y, differ only in the sign of the odd terms.
    template <size_t Y>
    [[gnu::always_inline]] void transformRows(SampleRow& upper, SampleRow& lower) const {
        const auto samples =
            Uint64x2(clampToBytes(transformRow(columnResults<Y, 1>()), transformRow(columnResults<Y, -1>())));
        storeWord(upper.data(), samples[0]);
        storeWord(lower.data(), samples[1]);
    }

    /// Only those of the two that are not null, each at about half the cost of both.
    template <size_t Y>
    [[gnu::always_inline]] void transformRows(SampleRow* upper, SampleRow* lower) const {
        if (upper && lower) {
            transformRows<Y>(*upper, *lower);
        } else if (upper) {
            transformRow(columnResults<Y, 1>(), *upper);
        } else if (lower) {
            transformRow(columnResults<Y, -1>(), *lower);
        }
    }

private:
    /// Of the first pass, for row Y, or with `OddSign` -1 for row 7 - Y.
    template <size_t Y, int OddSign>
    [[gnu::always_inline]] Int32x8 columnResults() const {
        if constexpr (InFirstQuarter) {
            // The right half of every row is 0, and so are its results.
            const Int32x4 even = multiplyAdd(rows02_.low, kColumnWeights<0, 2, Y>.low);
            const Int32x4 odd = multiplyAdd(rows13_.low, kColumnWeights<1, 3, Y>.low);
            return {OddSign > 0 ? even + odd : even - odd, Int32x4{}};
        } else {
            const Int32x8 even =
                multiplyAdd(rows02_, kColumnWeights<0, 2, Y>) + multiplyAdd(rows46_, kColumnWeights<4, 6, Y>);
            const Int32x8 odd =
                multiplyAdd(rows13_, kColumnWeights<1, 3, Y>) + multiplyAdd(rows57_, kColumnWeights<5, 7, Y>);
            return OddSign > 0 ? even + odd : even - odd;
        }
    }

    [[gnu::always_inline]] static void transformRow(Int32x8 columnResults, SampleRow& samples) {
        const Int16x8 row = transformRow(columnResults);
        storeWord(samples.data(), Uint64x2(clampToBytes(row, row))[0]);
    }

    [[gnu::always_inline]] static Int16x8 transformRow(Int32x8 columnResults) {
        // The terms 0 and 2, 1 and 3, 4 and 6, 5 and 7 each in one pair of lanes. Where the right half of the block is
        // 0, so are its terms, and they add nothing.
        const Int16x8 terms = pairEvenAndOdd(narrow(descale(columnResults, kColumnShift)));
        Int32x4 even = multiplyAdd(repeatPair<0>(terms).low, kRowWeights<0>);
        Int32x4 odd = multiplyAdd(repeatPair<1>(terms).low, kRowWeights<1>);
        if constexpr (!InFirstQuarter) {
            even += multiplyAdd(repeatPair<2>(terms).low, kRowWeights<4>);
            odd += multiplyAdd(repeatPair<3>(terms).low, kRowWeights<5>);
        }
        // Outputs 0 to 3, then 7 to 4.
        const Int16x8 results = narrow({descale(even + odd, kRowShift), descale(even - odd, kRowShift)});
        return wrapAndCenter(reverseRightHalf(results));
    }

    Pairs rows02_;
    Pairs rows46_;
    Pairs rows13_;
    Pairs rows57_;
};

template <bool InFirstQuarter>
[[gnu::always_inline]] inline void transformMildEdges(const Dequantizer& dequant, const CoefficientBlock& block,
                                                      SampleRow* top, SampleRow* bottom, SampleRow* second) {
    const MildBlock<InFirstQuarter> mild(dequant, block);
    mild.template transformRows<0>(top, bottom);
    mild.template transformRows<1>(second, nullptr);
}

}  // namespace

Dequantizer::Dequantizer(const QuantTable& table) : latchedQuant(table) {
    std::ranges::transform(table, capped.begin(),
                           [](int step) { return static_cast<int16_t>(std::min<int>(step, kCap)); });
}

bool inverseDct(const Dequantizer& dequant, const CoefficientBlock& block, SampleBlock& samples) {
    if (!isMild(dequant, block)) return transformAnyBlock(dequant.latchedQuant, block, samples);
    const MildBlock<> mild(dequant, block);
    mild.transformRows<0>(samples[0], samples[7]);
    mild.transformRows<1>(samples[1], samples[6]);
    mild.transformRows<2>(samples[2], samples[5]);
    mild.transformRows<3>(samples[3], samples[4]);
    return true;
}

bool isInRange(const Dequantizer& dequant, const CoefficientBlock& block) {
    const bool isMildBlock = isInFirstQuarter(block) ? isMild<true>(dequant, block) : isMild(dequant, block);
    SampleBlock samples;
    return isMildBlock || transformAnyBlock(dequant.latchedQuant, block, samples);
}

bool inverseDctEdges(const Dequantizer& dequant, const CoefficientBlock& block, SampleRow* top, SampleRow* bottom,
                     SampleRow* second) {
    if (isInFirstQuarter(block)) {
        if (isMild<true>(dequant, block)) {
            transformMildEdges<true>(dequant, block, top, bottom, second);
            return true;
        }
    } else if (isMild(dequant, block)) {
        transformMildEdges<false>(dequant, block, top, bottom, second);
        return true;
    }
    SampleBlock samples;
    if (!transformAnyBlock(dequant.latchedQuant, block, samples)) return false;
    if (top) *top = samples.front();
    if (bottom) *bottom = samples.back();
    if (second) *second = samples[1];
    return true;
}

}  // namespace Reassembly::jpeg
