/*
 * Estimates the entropy-coded size from the code lengths in the Huffman tables, without reading
 * the scan. Each component's mean DC and AC code lengths become bits per sample, which are
 * multiplied by its samples, including the padding to whole MCUs.
 */
#include "decoders/jpeg_model/ScanSizeEstimate.h"

#include <algorithm>

namespace Reassembly::jpeg {
namespace {

/// Longer codes are too rare to matter.
constexpr int kLongestCodeCounted = 10;
constexpr double kAcSymbolsPerSample = 0.6;

// Tracks the code prefixes still free and the share of symbols not yet given out. A free prefix
// weighs as much as two codes. With 2 codes of length 2 and 4 of length 3, the shares are 2/6 and
// 4/6, and the mean is 8/3 bits.
double meanCodeLength(const RawHuffmanTable& table) {
    double freeCodes = 1;
    double shareLeft = 1;
    double mean = 0;
    for (int length = 1; length <= kLongestCodeCounted; ++length) {
        const int count = table.counts[length - 1];
        freeCodes *= 2;
        // More codes than free prefixes cannot be a prefix code; what has been summed so far is
        // returned.
        if (count > freeCodes) break;
        // Also avoids dividing by zero once no prefix is free.
        if (count == 0) continue;

        const double share = shareLeft * count / (2 * freeCodes - count);
        freeCodes -= count;
        shareLeft -= share;
        mean += length * share;
    }
    return mean;
}

uint32_t truncated(double value) {
    // Converting a double outside the range of the integer would be undefined.
    return static_cast<uint32_t>(std::clamp<double>(value, 0, UINT32_MAX));
}

}  // namespace

void estimateScanSize(const JpegDecoderState& state, JpegDecodeStatus& status) {
    const JpegFrame& frame = state.frame;
    const double mcus = static_cast<double>(frame.mcusPerRow()) * frame.totalMcuRows();
    double allSamples = 0;
    double bytes = 0;
    for (const Component& component : std::span(frame.components).first(frame.componentCount)) {
        const double samples = mcus * component.hSampling * component.vSampling * kBlockSize;
        // A block has one DC code, shared by its 64 samples. Means of 3 and 5 bits give 3 + 0.6 *
        // 64 * 5 = 195 bits per block.
        const double bitsPerSample = meanCodeLength(state.dcRawTables[component.dcTable]) / kBlockSize +
                                     kAcSymbolsPerSample * meanCodeLength(state.acRawTables[component.acTable]);
        allSamples += samples;
        bytes += bitsPerSample * samples / 8;
    }
    status.estimatedSamples = truncated(allSamples);
    status.estimatedScanBytes = truncated(bytes);
}

}  // namespace Reassembly::jpeg
