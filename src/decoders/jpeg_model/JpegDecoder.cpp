/*
 * Runs a JPEG decode that can stop and resume between calls. A call with input notes how much old
 * input is unread, adds its own, and turns it away if it looks like erased memory. It then runs
 * the step for the current phase until the status is no longer Running, forgets the input that was
 * read, and scores how well the new MCUs join the earlier ones. Header parsing goes to the header
 * walk and takes no decoder state.
 */
#include "decoders/jpeg_model/JpegDecoder.h"

#include <algorithm>

#include "decoders/jpeg_model/HeaderWalk.h"
#include "decoders/jpeg_model/MarkerPhase.h"
#include "decoders/jpeg_model/ScanDecode.h"
#include "decoders/jpeg_model/ScanSetup.h"

namespace Reassembly {
namespace {

using namespace jpeg;
using enum JpegStatusCode;

constexpr uint64_t kErasedRunLength = 4096;
constexpr double kWorstScore = 1;

/// Erased flash memory reads as FF, which would pass for fill bytes however long it went on. Only a segment that
/// has already begun may hold such a run. `carriedBytes` are still unread from earlier calls.
bool newInputIsErased(JpegDecoderState& state, uint64_t carriedBytes) {
    JpegByteSource& input = state.input;
    // A segment that takes in all the unread input may hold FF bytes as its contents.
    if (state.phase == Phase::Markers && state.segmentLength >= input.remaining()) return false;

    input.savePosition();
    input.skip(carriedBytes);
    const uint64_t limit = std::min(kErasedRunLength, input.remaining());
    const bool erased = input.skipFfBytes(limit) == limit;
    input.restorePosition();
    return erased;
}

JpegStatusCode runStep(JpegDecoderState& state, JpegDecodeStatus& status) {
    switch (state.phase) {
        case Phase::Start: status.clearResults(); return startDecoding(state);
        case Phase::Markers: return runMarkerPhase(state, status);
        case Phase::ScanSetup: return runScanSetup(state, status);
        case Phase::ScanDecode: return runScanDecode(state, status);
        case Phase::Done: break;
    }
    return WrongPhase;
}

double seamScore(const JpegDecoderState& state, const JpegDecodeStatus& status, uint32_t mcusAtEntry) {
    if (status.options.noScore || mcusAtEntry == 0) return 0;
    // Without new MCUs there is no seam to measure: a progressive frame keeps its last score, any
    // other gets the worst.
    if (state.mcuCount == mcusAtEntry) return state.frame.progressive ? status.score : kWorstScore;

    // Taking the sum as a double keeps the fraction: 300 over 200 pairs is 1.5 before the division
    // by the range. Pairs must be above 0, which both uses below test.
    const auto scoreOf = [](double sum, int32_t pairs) { return std::min(sum / pairs / kSampleRange, kWorstScore); };
    const JpegSeams& seams = status.seams;
    if (seams.verticalSeamPairs > 0) return scoreOf(seams.verticalSeamSum, seams.verticalSeamPairs);
    return seams.horizontalSeamPairs > 0 ? scoreOf(seams.horizontalSeamSum, seams.horizontalSeamPairs) : 0;
}

bool decodeOn(JpegDecoderState& state, JpegDecodeStatus& status) {
    status.seams = {};
    if (state.phase == Phase::Done) return true;

    const uint32_t mcusAtEntry = state.mcuCount;
    do {
        status.status = runStep(state, status);
    } while (status.status == Running);
    state.input.discardConsumed();

    // A phase still at Start is a failure whatever the status. Otherwise NeedsMoreData and Scored
    // end the loop but count as success.
    const bool failed = state.phase == Phase::Start || isFailure(status.status);
    if (state.sosSeen) {
        state.reportMcus(status);
        status.score = failed ? kWorstScore : seamScore(state, status, mcusAtEntry);
    } else {
        status.score = 0;
    }
    status.garbageBytes = state.garbageBytes;
    return !failed;
}

bool runJpegDecoder(JpegDecoderState& state, uint64_t carriedBytes, JpegDecodeStatus& status) {
    if (newInputIsErased(state, carriedBytes)) {
        // The refused bytes stay in the source, and the score keeps its value from the last call.
        status.status = Garbage;
        return false;
    }
    return decodeOn(state, status);
}

}  // namespace

bool parseJpegHeader(ByteView data, JpegDecodeStatus& status) {
    return parseHeaderOnly(JpegByteSource(data), status);
}

bool decodeJpegBuffer(JpegDecoderState& state, ByteView data, JpegDecodeStatus& status) {
    // Measured before the new data is added, or that would count as carried and escape the test
    // for erased memory.
    const uint64_t carriedBytes = state.input.remaining();
    state.input.addChunk(data);
    return runJpegDecoder(state, carriedBytes, status);
}

bool decodeJpegFragment(JpegDecoderState& state, const Fragment& fragment, JpegDecodeStatus& status) {
    return decodeJpegFragments(state, std::array{&fragment}, status);
}

bool decodeJpegFragments(JpegDecoderState& state, std::span<const Fragment* const> fragments,
                         JpegDecodeStatus& status) {
    const uint64_t carriedBytes = state.input.remaining();
    state.input.addFragments(fragments);
    return runJpegDecoder(state, carriedBytes, status);
}

bool continueJpegDecode(JpegDecoderState& state, JpegDecodeStatus& status) {
    return decodeOn(state, status);
}

}  // namespace Reassembly
