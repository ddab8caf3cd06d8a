/*
 * Drives decoding between scans: it finds the next marker, hands it to the parser for its segment,
 * and repeats until a parser changes the phase or a status ends the run. The input's saved
 * position ties the steps together, as `findMarker` sets it at each marker and `runMarkerPhase`
 * returns to it when a segment has to be read again.
 */
#include "decoders/jpeg_model/MarkerPhase.h"

#include <algorithm>

#include "decoders/jpeg_model/ApplicationSegments.h"
#include "decoders/jpeg_model/Segments.h"

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

/// Over the whole image, not in each gap.
constexpr uint32_t kMaxGarbageBytes = 16;

// Restart markers met here are passed over, since they have no segment to skip.
JpegStatusCode parseSegment(Marker marker, JpegDecoderState& state, JpegDecodeStatus& status) {
    switch (marker) {
        case Marker::Soi: return parseSoi(state, status);
        case Marker::Eoi: return parseEoi(state, status);
        case Marker::Sos: return parseSos(state, status);
        case Marker::Dht: return parseDht(state);
        case Marker::Dqt: return parseDqt(state);
        case Marker::Dri: return parseDri(state);
        case Marker::App0: return parseJfif(state, status);
        case Marker::App14: return parseAdobe(state, status);
        default: break;
    }
    if (isSof(marker)) return parseSof(marker, state, status);
    if (isAncillary(marker)) return skipSegment(state);
    return isRestart(marker) ? Running : UnknownMarker;
}

}  // namespace

// Allowed padding is used up first: 10 bytes with 4 allowed add 6 to the garbage. The total
// saturates instead of wrapping, which would bring it back under the limit.
JpegStatusCode countStrayBytes(JpegDecoderState& state, uint64_t count) {
    const auto padding = static_cast<uint32_t>(std::min<uint64_t>(count, state.paddingAllowed));
    state.paddingAllowed -= padding;
    state.garbageBytes = static_cast<uint32_t>(std::min<uint64_t>(state.garbageBytes + count - padding, UINT32_MAX));
    return state.garbageBytes > kMaxGarbageBytes && !state.frame.progressive ? Garbage : Running;
}

MarkerSearch findMarker(JpegDecoderState& state) {
    JpegByteSource& input = state.input;
    while (true) {
        input.skipFillBytes();
        // Saved anew on each turn, so a later restore lands behind the stray bytes already
        // counted.
        input.savePosition();
        if (!state.needBytes(kMarkerSize)) return {.code = NeedsMoreData};

        if (input.readByte() == kMarkerPrefix) {
            const uint8_t marker = input.readByte();
            if (marker != kStuffedByte) {
                // What is left of the padding allowance ends with the marker, so later stray bytes
                // count in full.
                state.paddingAllowed = 0;
                return {.marker = static_cast<Marker>(marker)};
            }
        }
        if (const auto code = countStrayBytes(state, 1); code != Running) return {.code = code};
    }
}

JpegStatusCode startDecoding(JpegDecoderState& state) {
    if (state.phase != Phase::Start) return WrongPhase;
    if (!state.needBytes(kMarkerSize)) return NeedsMoreData;
    // Only peeked at, so that the marker phase still finds SOI and parses it like any other
    // marker.
    if (state.input.peekU16() != kStartOfImage) return NotJpeg;
    state.phase = Phase::Markers;
    return Running;
}

JpegStatusCode runMarkerPhase(JpegDecoderState& state, JpegDecodeStatus& status) {
    if (state.phase != Phase::Markers) return WrongPhase;
    JpegStatusCode code = Running;
    while (code == Running && state.phase == Phase::Markers) {
        const MarkerSearch search = findMarker(state);
        code = search.code == Running ? parseSegment(search.marker, state, status) : search.code;
    }
    // Going back to the marker lets a call with more input parse the cut-off segment from its
    // start. Completed images keep the position reached.
    if (code != Running && code != Complete && code != CompleteWithGarbage) state.input.restorePosition();
    return code;
}

}  // namespace Reassembly::jpeg
