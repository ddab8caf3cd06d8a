#include "decoders/jpeg_model/ScanDecode.h"

#include <cmath>
#include <limits>
#include <new>

#include "decoders/jpeg_model/MarkerPhase.h"
#include "decoders/jpeg_model/ProgressiveMcu.h"
#include "decoders/jpeg_model/ScanSizeEstimate.h"
#include "decoders/jpeg_model/SequentialMcu.h"
#include "decoders/shared/ImageBuffer.h"

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

constexpr int kRestartNumbers = 8;
/// Some cameras put a byte or two between the last MCU and the next marker.
constexpr uint32_t kPaddingAfterScan = 2;

/// Nothing when the image is only tested or scored.
std::optional<Reduction> pixelsToKeep(const JpegOptions& options) {
    if (options.scaleX > 1 || options.scaleY > 1) return Reduction{.x = options.scaleX, .y = options.scaleY};
    if (options.keepAllPixels || options.scaleX > 0 || options.scaleY > 0) return Reduction{};
    return std::nullopt;
}

JpegStatusCode createOutputBuffer(JpegDecoderState& state, const JpegOptions& options) {
    if (!state.sosSeen) return OutputBeforeSos;
    const JpegFrame& frame = state.frame;
    if (frame.progressive ? state.progressiveOutput.has_value() : state.output.has_value()) return Running;
    if (!isWithinPixelLimit(frame.width, frame.height)) return NoOutputBuffer;

    const auto reduction = pixelsToKeep(options);
    try {
        if (frame.progressive) {
            state.progressiveOutput.emplace(frame, reduction.has_value());
        } else {
            if (reduction && !reduction->isValid()) return NoOutputBuffer;
            state.output.emplace(frame, state.scan, reduction);
            if (options.keepSeamsFromRow) state.output->keepSeamsFrom(*options.keepSeamsFromRow);
        }
    } catch (const std::bad_alloc&) {
        return NoOutputBuffer;
    }
    return Running;
}

JpegStatusCode readRestartMarker(JpegDecoderState& state, JpegDecodeStatus& status) {
    const auto [code, marker] = findMarker(state);
    if (code != Running) return code;

    uint8_t& nextRestart = state.entropy.nextRestart;
    const int number = static_cast<int>(marker) - static_cast<int>(Marker::Rst0);
    if (number != nextRestart) status.flags.set(JpegWarning::UnexpectedRestartMarker);
    if (!isRestart(marker)) {
        state.input.restorePosition();
        return MissingRestartMarker;
    }
    // A marker that is one or two ahead suggests that some were lost. Any other leaves the count where it is.
    const int ahead = (number - nextRestart + kRestartNumbers) % kRestartNumbers;
    if (ahead <= 2) nextRestart = (nextRestart + 1) % kRestartNumbers;
    return Running;
}

/// Passes the marker between two restart intervals. Once it has succeeded it is never rolled back, so it does not
/// matter whether the MCU behind the marker has come yet.
JpegStatusCode processRestart(JpegDecoderState& state, JpegDecodeStatus& status) {
    EntropyState& entropy = state.entropy;
    if (const auto code = countStrayBytes(state, entropy.bits.drain()); code != Running) return code;
    if (const auto code = readRestartMarker(state, status); code != Running) return code;

    entropy.dcPredictors = {};
    entropy.eobRun = 0;
    entropy.restartsToGo = state.restartInterval;
    return Running;
}

JpegStatusCode decodeMcuOrRollBack(JpegDecoderState& state, JpegDecodeStatus& status) {
    const EntropyState saved = state.entropy;
    state.input.savePosition();
    const auto code =
        state.frame.progressive ? decodeMcuProgressive(state, status) : decodeMcuSequential(state, status);
    if (code != Running) {
        state.entropy = saved;
        state.input.restorePosition();
    }
    return code;
}

/// A vertical seam that sums to more than this scores above the limit even if the rest of its row is perfect.
double largestSeamSum(const JpegDecoderState& state, double scoreLimit) {
    const bool isScored = state.output && !state.multiScan && state.mcuCount > 0;
    if (!isScored) return std::numeric_limits<double>::infinity();
    return std::ceil(scoreLimit * kSampleRange * static_cast<double>(state.output->pairsInRow()));
}

/// True when the call may stop because nothing that follows would change its score.
bool mayStopScored(const JpegDecoderState& state, const JpegDecodeStatus& status) {
    const bool isScored = state.output && !state.multiScan && !status.options.noScore;
    return status.options.stopWhenScored && isScored && !state.output->isInFirstRowOfCall(status.seams);
}

JpegStatusCode decodeMcus(JpegDecoderState& state, JpegDecodeStatus& status) {
    const bool hasRestarts = state.restartInterval != 0;
    const double largestSum = largestSeamSum(state, status.options.scoreLimit);
    while (state.mcuCount < state.scan.totalMcus()) {
        if (status.seams.verticalSeamSum > largestSum) return ScoreAboveLimit;
        if (mayStopScored(state, status)) return Scored;
        if (hasRestarts && state.entropy.restartsToGo == 0) {
            if (const auto code = processRestart(state, status); code != Running) return code;
        }

        uint32_t passed = state.entropy.eobRun > 0 ? skipUnchangedBlocks(state) : 0;
        if (passed == 0) {
            if (const auto code = decodeMcuOrRollBack(state, status); code != Running) return code;
            passed = 1;
        }
        state.mcuCount += passed;
        if (hasRestarts) state.entropy.restartsToGo -= passed;
    }
    return Running;
}

}  // namespace

JpegStatusCode runScanDecode(JpegDecoderState& state, JpegDecodeStatus& status) {
    if (state.phase != Phase::ScanDecode) return WrongPhase;
    if (const auto code = createOutputBuffer(state, status.options); code != Running) return code;

    const auto code = decodeMcus(state, status);
    if (!state.frame.progressive && status.options.estimateScanSize) estimateScanSize(state, status);
    if (code != Running) return code;

    if (state.frame.progressive) status.score = 0;
    state.phase = Phase::Markers;
    state.paddingAllowed = kPaddingAfterScan;
    state.scanEndFilledWithOnes = state.entropy.bits.isFilledWithOnes();
    return countStrayBytes(state, state.entropy.bits.drain());
}

}  // namespace Reassembly::jpeg
