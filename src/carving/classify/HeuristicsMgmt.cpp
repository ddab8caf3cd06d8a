/*
 * Judges what a block holds from its byte counts and, for JPEG data and allocation tables, from
 * the bytes themselves. A caller counts a block once with computeHistogram, or several into one
 * histogram with addToHistogram, and hands the result to the percentages, entropy and distance.
 * The JPEG tests use the histogram only to skip the scan of a block without FF.
 */
#include "carving/classify/HeuristicsMgmt.h"

#include <cmath>
#include <cstring>
#include <numeric>

#include "carving/config/ConfigurationDirectives.h"
#include "decoders/jpeg_model/Marker.h"

namespace Reassembly {
namespace {

using jpeg::kMarkerPrefix;

// Both ends are included. `last + 1` is computed as an int, so a `last` of 0xFF reaches the end of
// the array instead of wrapping to 0, and the 64-bit start value keeps the sum from overflowing.
uint64_t countOf(const Histogram& histogram, uint8_t first, uint8_t last) {
    return std::accumulate(histogram.begin() + first, histogram.begin() + last + 1, uint64_t{0});
}

uint64_t totalOf(const Histogram& histogram) {
    return countOf(histogram, 0x00, 0xFF);
}

uint64_t lettersIn(const Histogram& histogram) {
    return countOf(histogram, 'a', 'z') + countOf(histogram, 'A', 'Z');
}

// Zero is handled apart because 0 times the logarithm of 0 would give NaN and spoil the whole sum.
double timesOwnLog(uint64_t count) {
    return count == 0 ? 0 : static_cast<double>(count) * std::log2(static_cast<double>(count));
}

/// Rounded down.
double wholePercent(uint64_t count, const Histogram& histogram) {
    // The division is between integers: 4,095 of 4,096 bytes give 99, not 100. An empty histogram
    // gives 0, as the divisor is at least 1.
    return static_cast<double>(count * 100 / std::max<uint64_t>(totalOf(histogram), 1));
}

/// The markers of a baseline JPEG. From RST0 to DQT lie the other restarts, SOI, EOI and SOS.
bool isJpegMarker(uint8_t code) {
    using enum jpeg::Marker;
    const jpeg::Marker marker{code};
    return marker == SofBaseline || marker == Dht || (marker >= Rst0 && marker <= Dqt) ||
           (marker >= App0 && marker <= App15) || marker == Com;
}

// Other frame types, such as progressive, are foreign here, and so is a second FF directly after
// the first.
bool isForeignToJpeg(uint8_t code) {
    return code != jpeg::kStuffedByte && !isJpegMarker(code);
}

bool anyByteAfterFF(ByteView bytes, bool (*test)(uint8_t)) {
    const std::string_view text = bytes.text();
    constexpr auto kPrefix = static_cast<char>(kMarkerPrefix);
    // The search resumes one byte on, so in FF FF D9 the second FF is tested as a follower and
    // then serves as a prefix itself. An FF in the last place has no follower and is passed over.
    for (size_t at = text.find(kPrefix); at != std::string_view::npos; at = text.find(kPrefix, at + 1)) {
        if (at + 1 < text.size() && test(bytes.u8(at + 1))) return true;
    }
    return false;
}

}  // namespace

// Both limits are 0 until this has run, and then a single whole percent is enough to pass. The
// language limit serves isLanguageBlock and isTextBlock alike.
void HeuristicsMgmt::loadLimits(const ConfigurationDirectives& directives) {
    zeroLimit_ = directives.getAs<double>("msofficedoc_zero_limit");
    langLimit_ = directives.getAs<double>("msofficedoc_lang_limit");
}

void HeuristicsMgmt::addToHistogram(Histogram& histogram, ByteView bytes) {
    // Without this, the size less one below would wrap to a huge length.
    if (bytes.empty()) return;
    // Much free space is one byte over and over, which is also the slowest to count: each step waits for the last.
    if (std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0) {
        // The block equals itself shifted by one byte only if all its bytes are the same. A single
        // byte compares nothing and is counted here too.
        histogram[bytes.u8(0)] += static_cast<uint32_t>(bytes.size());
        return;
    }
#pragma GCC unroll 8
    for (const uint8_t byte : bytes) ++histogram[byte];
}

Histogram HeuristicsMgmt::computeHistogram(ByteView bytes) {
    Histogram histogram{};
    addToHistogram(histogram, bytes);
    return histogram;
}

// The sum of -c/n log(c/n) is (n log n - the sum of c log c) / n, and the counts of a block are mostly small.
double HeuristicsMgmt::entropy(const Histogram& histogram) {
    static const auto kOfSmallCounts = [] {
        std::array<double, 1024> table{};
        for (size_t count = 0; count < table.size(); ++count) table[count] = timesOwnLog(count);
        return table;
    }();

    // Each value 16 times in 4,096 bytes: 4,096 × 12 less 256 × 16 × 4 is 32,768, which over 4,096
    // gives 8 bits.
    const uint64_t total = totalOf(histogram);
    const double sum = std::transform_reduce(histogram.begin(), histogram.end(), 0.0, std::plus(), [](uint32_t count) {
        return count < kOfSmallCounts.size() ? kOfSmallCounts[count] : timesOwnLog(count);
    });
    return total == 0 ? 0 : (timesOwnLog(total) - sum) / static_cast<double>(total);
}

// Only `a` is sure to end at 1, if it is not empty; `b` ends at its total over `normaliser`, and a
// difference there counts as a gap as well.
double HeuristicsMgmt::histogramDistance(const Histogram& a, const Histogram& b, double normaliser) {
    const auto totalOfA = static_cast<double>(std::max<uint64_t>(totalOf(a), 1));
    double sumOfA = 0;
    double sumOfB = 0;
    double largest = 0;
    for (size_t byte = 0; byte < a.size(); ++byte) {
        sumOfA += a[byte];
        sumOfB += b[byte];
        largest = std::max(largest, std::abs(sumOfA / totalOfA - sumOfB / normaliser));
    }
    return largest;
}

double HeuristicsMgmt::zeroPercent(const Histogram& histogram) {
    return wholePercent(histogram[0], histogram);
}

double HeuristicsMgmt::languagePercent(const Histogram& histogram) {
    const uint64_t count = lettersIn(histogram) + histogram['\n'] + histogram[' '] + histogram[','] + histogram['.'];
    return wholePercent(count, histogram);
}

double HeuristicsMgmt::textPercent(const Histogram& histogram) {
    // The range from blank to question mark holds the digits and much of the punctuation, but no
    // line ends, which only languagePercent counts.
    return wholePercent(lettersIn(histogram) + countOf(histogram, ' ', '?'), histogram);
}

bool HeuristicsMgmt::isJpegEntropyData(ByteView bytes, const Histogram& histogram) {
    return histogram[kMarkerPrefix] == 0 || !anyByteAfterFF(bytes, isForeignToJpeg);
}

bool HeuristicsMgmt::isJpegStuffedBlock(ByteView bytes, size_t footerEnd, const Histogram& histogram) {
    if (histogram[kMarkerPrefix] == 0) return true;
    // With a `footerEnd` of 100 the first part is bytes 0 to 100 and the second starts at 102. An
    // FF at 100 is thus the last of its part, and its follower is not tested.
    return !anyByteAfterFF(bytes.from(0, footerEnd + 1), isForeignToJpeg) &&
           !anyByteAfterFF(bytes.from(footerEnd + 2), isJpegMarker);
}

bool HeuristicsMgmt::isFatTable(ByteView bytes) {
    constexpr uint32_t kTableSector = 0xFFFFFFFD;
    constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
    constexpr size_t kEntrySize = 4;

    // The first entry only sets the expectation and scores nothing.
    uint32_t expected = bytes.u32le(0);
    int64_t score = 0;
    for (size_t offset = kEntrySize; bytes.has(offset, kEntrySize); offset += kEntrySize) {
        const uint32_t entry = bytes.u32le(offset);
        if (entry >= kTableSector) {
            if (entry == kEndOfChain && expected == 1) ++score;
            // A special entry takes up one place in the count, so a chain may go on behind it: 1,
            // 2, 3, FFFFFFFE, 5 scores three, for 2, 3 and 5.
            ++expected;
        } else if (entry == expected + 1) {
            ++score;
            expected = entry;
        } else {
            // In a block of zeros each entry after the first lands here, so it is no table.
            --score;
        }
    }
    return score > 0;
}

}  // namespace Reassembly
