#pragma once

#include "carving/classify/Histogram.h"
#include "utils/ByteView.h"

namespace Reassembly {

class ConfigurationDirectives;

/// Tests of what a block or a run holds, by the statistics of its bytes. Where a test takes both bytes and a
/// histogram, the histogram counts at least those bytes.
class HeuristicsMgmt {
public:
    /// Takes the limits for zeros and for text from directives that have been validated.
    void loadLimits(const ConfigurationDirectives& directives);

    static void addToHistogram(Histogram& histogram, ByteView bytes);
    [[nodiscard]] static Histogram computeHistogram(ByteView bytes);

    /// Shannon's, in bits per byte: 0 to 8.
    [[nodiscard]] static double entropy(const Histogram& histogram);
    /// The largest gap between the two cumulative distributions: `a` over its own total, `b` over `normaliser`.
    [[nodiscard]] static double histogramDistance(const Histogram& a, const Histogram& b, double normaliser);

    /// These three are rounded down to a whole percent.
    [[nodiscard]] static double zeroPercent(const Histogram& histogram);
    /// Letters, blanks, line ends, commas and full stops.
    [[nodiscard]] static double languagePercent(const Histogram& histogram);
    /// Letters, digits and punctuation.
    [[nodiscard]] static double textPercent(const Histogram& histogram);

    [[nodiscard]] bool isZeroBlock(const Histogram& histogram) const { return zeroPercent(histogram) > zeroLimit_; }
    [[nodiscard]] bool isLanguageBlock(const Histogram& histogram) const {
        return languagePercent(histogram) > langLimit_;
    }
    [[nodiscard]] bool isTextBlock(const Histogram& histogram) const { return textPercent(histogram) > langLimit_; }

    /// Every FF is followed by a stuffed 00 or by a marker that a JPEG may hold.
    [[nodiscard]] static bool isJpegEntropyData(ByteView bytes, const Histogram& histogram);
    /// JPEG data up to `footerEnd`, and no JPEG marker after it.
    [[nodiscard]] static bool isJpegStuffedBlock(ByteView bytes, size_t footerEnd, const Histogram& histogram);

    /// Mostly entries that continue a chain, as in the allocation table of a compound file.
    [[nodiscard]] static bool isFatTable(ByteView bytes);
    [[nodiscard]] bool isFatTableOrZeroBlock(ByteView bytes, const Histogram& histogram) const {
        return isFatTable(bytes) || isZeroBlock(histogram);
    }

private:
    double zeroLimit_ = 0;
    double langLimit_ = 0;
};

}  // namespace Reassembly
