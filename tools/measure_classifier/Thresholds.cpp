/*
 * Derives the classifier's limits from the corpus and writes them as its configuration. Most
 * limits come from a Distribution, which holds one measure for the blocks of some files: the limit
 * is set at the edge of one kind of content or halfway between two. The limit for the zeros behind
 * a photo's end is instead found by trying last blocks over older data. Each limit is announced
 * with the figures it rests on, so that a new corpus can be judged by them.
 */
#include "measure_classifier/Thresholds.h"

#include <algorithm>
#include <cmath>

#include "carving/classify/HeuristicsMgmt.h"
#include "utils/Diagnostics.h"

namespace Reassembly::tools {
namespace {

/// The values that the blocks of some files have, at every block size.
class Distribution {
public:
    Distribution(const Files& files, double (*measure)(const Histogram&)) {
        for (const size_t blockSize : kBlockSizes) {
            for (const ByteView block : blocksOf(files, blockSize)) {
                // All sizes go into one list, where small blocks weigh most: 32768 bytes give 64
                // values at 512 but one at the largest size.
                values_.push_back(measure(HeuristicsMgmt::computeHistogram(block)));
            }
        }
        // The methods below depend on this order: they take values by position or by binary
        // search.
        std::ranges::sort(values_);
    }

    // Rounds down to a value that occurs: of 200 values, 5 percent gives index 199 * 5 / 100 = 9,
    // the tenth lowest. There must be at least one value.
    [[nodiscard]] double percentile(size_t percent) const { return values_[(values_.size() - 1) * percent / 100]; }
    [[nodiscard]] double highest() const { return values_.back(); }
    [[nodiscard]] double percentBelow(double limit) const {
        // A value equal to the limit is not below it.
        return 100.0 * static_cast<double>(std::ranges::lower_bound(values_, limit) - values_.begin()) /
               static_cast<double>(values_.size());
    }

private:
    std::vector<double> values_;
};

/// As low as text allows: from there up, a block needs nothing but its byte stuffing to count as JPEG data.
double measureJpegEntropy(const Corpus& corpus) {
    const double text = std::max(Distribution(corpus.prose, HeuristicsMgmt::entropy).highest(),
                                 Distribution(corpus.html, HeuristicsMgmt::entropy).highest());
    // Rounded up to a tenth, say from 5.23 to 5.3, so that no text block of the corpus lies above
    // the limit.
    const double limit = std::ceil(text * 10) / 10;
    announce("jpeg_entropy ", limit, ": text reaches ", text, "; ",
             Distribution(corpus.jpegScans, HeuristicsMgmt::entropy).percentBelow(limit),
             "% of JPEG blocks are below it");
    return limit;
}

double measureZipLikeEntropy(const Corpus& corpus) {
    // The lowest 5 percent are left out, so that a few untypical blocks do not pull the limit
    // down.
    const double lowest = Distribution(corpus.compressed, HeuristicsMgmt::entropy).percentile(5);
    // Rounded down, the other way from the JPEG limit, so that the blocks counted on here stay at
    // or above it: 7.18 becomes 7.1.
    const double limit = std::floor(lowest * 10) / 10;
    announce("zip_like_entropy ", limit, ": 95% of compressed blocks reach ", lowest);
    return limit;
}

/// Halfway between nearly all JPEG data and nearly all prose.
int measureLanguageLimit(const Corpus& corpus) {
    // The two sides use different measures, the share of text in JPEG data and the share of
    // language in prose. The outer percent of each is ignored.
    const double jpeg = Distribution(corpus.jpegScans, HeuristicsMgmt::textPercent).percentile(99);
    const double prose = Distribution(corpus.prose, HeuristicsMgmt::languagePercent).percentile(1);
    const int limit = static_cast<int>((jpeg + prose) / 2);
    announce("msofficedoc_lang_limit ", limit, ": 99% of JPEG blocks stay within ", jpeg, ", 99% of prose reaches ",
             prose);
    return limit;
}

/// Halfway between text in UTF-16 and nothing but zeros.
int measureZeroLimit(const Corpus& corpus) {
    const double text = Distribution(corpus.wideProse, HeuristicsMgmt::zeroPercent).highest();
    // If text reaches 52 percent zeros, the limit is (52 + 100) / 2 = 76.
    const int limit = static_cast<int>((text + 100) / 2);
    announce("msofficedoc_zero_limit ", limit, ": text in UTF-16 reaches ", text);
    return limit;
}

/// The highest value at which no photo loses its last block, whatever older data lies in that block's slack.
int measureFooterZeroPercentage(const Corpus& corpus) {
    int limit = 100;
    int lastBlocks = 0;
    int needZeros = 0;
    for (const Files* older : {&corpus.jpegScans, &corpus.compressed, &corpus.prose}) {
        for (const size_t blockSize : kBlockSizes) {
            const auto olderBlocks = blocksOf(*older, blockSize);
            // Counting in the loop header includes the blocks that leave by continue, so the
            // announced total is that of all trials.
            for (size_t i = 0; i < corpus.jpegScans.size(); ++i, ++lastBlocks) {
                const ByteView scan = corpus.jpegScans[i];
                // What is left after the whole blocks: a scan of 10000 bytes in blocks of 4096
                // ends with 1808 bytes.
                const ByteView end = scan.from(scan.size() / blockSize * blockSize);
                // Spreads the scans evenly over the older blocks: with 9 scans and 90 blocks, scan
                // 3 gets block 30.
                const ByteView old = olderBlocks[i * olderBlocks.size() / corpus.jpegScans.size()];
                test::Bytes block(old.begin(), old.end());
                // Lays the photo's end over the start of the old block, as a card does when it
                // reuses a cluster; the old bytes behind it are the slack.
                test::put(block, 0, end);
                // Blocks that pass by their byte stuffing do not need the zeros, so they must not
                // lower the limit.
                if (HeuristicsMgmt::isJpegStuffedBlock(block, end.size(), HeuristicsMgmt::computeHistogram(block))) {
                    continue;
                }
                ++needZeros;
                // Only the old bytes behind the end are counted, not the photo's own. The cast
                // below drops the fraction, so the limit is never above the share found: 37.9
                // gives 37.
                const Histogram slack = HeuristicsMgmt::computeHistogram(old.from(end.size()));
                limit = std::min(limit, static_cast<int>(HeuristicsMgmt::zeroPercent(slack)));
            }
        }
    }
    announce("footer_zero_percentage ", limit, ": ", needZeros, " of ", lastBlocks,
             " last blocks over older data fail the stuffing test");
    return limit;
}

}  // namespace

Thresholds measureThresholds(const Corpus& corpus) {
    // The members are initialized in the order written, so the announcements come in this order
    // too.
    return {.jpegEntropy = measureJpegEntropy(corpus),
            .zipLikeEntropy = measureZipLikeEntropy(corpus),
            .footerZeroPercentage = measureFooterZeroPercentage(corpus),
            .zeroLimit = measureZeroLimit(corpus),
            .languageLimit = measureLanguageLimit(corpus)};
}

void writeConfiguration(const std::filesystem::path& folder, const Thresholds& thresholds) {
    constexpr std::string_view kRequiredButUnused =
        "boot_sector_size:512\n"
        "default_sector_size:512\n"
        "default_cluster_size:4096\n"
        "max_chunk_size:4194304\n"
        "max_zero_blocks_office_type1:0\n"
        "max_zero_blocks_office_type2:0\n"
        "binstat_fn:binstat.txt\n"
        "log_fn:log.txt\n"
        "debug_fn:debug.txt\n";
    std::ostringstream text;
    text << "base_config:collation.lst\n\n"
         << "jpeg_entropy:" << thresholds.jpegEntropy << '\n'
         << "zip_like_entropy:" << thresholds.zipLikeEntropy << '\n'
         << "footer_zero_percentage:" << thresholds.footerZeroPercentage << '\n'
         << "msofficedoc_zero_limit:" << thresholds.zeroLimit << '\n'
         << "msofficedoc_lang_limit:" << thresholds.languageLimit << "\n\n"
         << kRequiredButUnused;
    test::writeFile(folder / "config.ini", test::bytesOf(text.str()));
}

}  // namespace Reassembly::tools
