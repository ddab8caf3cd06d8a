/*
 * Walks a JPEG header from marker to marker. `walkHeader` keeps the marker last read in `next` and
 * gives it to `passSegment`, which parses or skips the segment and returns the marker behind it.
 * An empty optional means that the chain is broken, and the walk fails without storing a code. Any
 * code but `Running` ends the loop and is stored in the status record.
 */
#include "decoders/jpeg_model/HeaderWalk.h"

#include "decoders/jpeg_model/MarkerPhase.h"
#include "decoders/jpeg_model/ScanSetup.h"
#include "decoders/jpeg_model/ScanSizeEstimate.h"
#include "decoders/jpeg_model/Segments.h"

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

/// Nothing for a marker that has no place in a header.
std::optional<uint32_t> lengthToSkip(Marker marker, JpegByteSource& input) {
    // SOI has no length field. The walk starts with this marker, so its first pass merely reads
    // the one that follows.
    if (marker == Marker::Soi) return 0;
    if (marker == Marker::Dri) return kDriSize;
    // The length counts its own two bytes, and peeking leaves them unread, so skipping that many
    // lands on the next marker.
    if (isSof(marker) || isAncillary(marker) || marker == Marker::Dht || marker == Marker::Dqt) return input.peekU16();
    return std::nullopt;
}

/// Nothing when no marker follows.
std::optional<MarkerSearch> skipToNextMarker(Marker marker, JpegByteSource& input) {
    const auto length = lengthToSkip(marker, input);
    if (!length) return std::nullopt;
    // Checked before the skip, so that the input still stands at the start of the segment when
    // more data is needed.
    if (input.remaining() < *length + kMarkerSize) return MarkerSearch{.code = NeedsMoreData};
    if (!input.skip(*length)) return MarkerSearch{.code = SkipFailed};
    if (input.readByte() != kMarkerPrefix) return std::nullopt;
    return MarkerSearch{.marker = static_cast<Marker>(input.readByte())};
}

/// Parses or skips one segment, and reads the next marker.
std::optional<MarkerSearch> passSegment(Marker marker, JpegDecoderState& state, JpegDecodeStatus& status) {
    const auto thenFindMarker = [&](JpegStatusCode parsed) {
        return parsed == Running ? findMarker(state) : MarkerSearch{.code = parsed};
    };
    const JpegOptions& options = status.options;
    if (options.parseMarkers && isSof(marker)) {
        if (options.parseFrame) return thenFindMarker(parseSof(marker, state, status));
        // Without frame parsing the SOF is only noted, then skipped below.
        status.sofSeen = true;
    }
    if (options.parseMarkers && options.parseHuffman && marker == Marker::Dht) return thenFindMarker(parseDht(state));
    return skipToNextMarker(marker, state.input);
}

JpegStatusCode finishAtSos(JpegDecoderState& state, JpegDecodeStatus& status) {
    JpegStatusCode code = Running;
    if (status.options.parseMarkers && status.options.parseScan) {
        code = parseSos(state, status);
        if (isError(code)) return code;
        // Needs a scan header that was parsed to its end. Other codes that are no errors pass this
        // by, but still get the MCU report and the colour space.
        if (code == Running && status.options.estimateScanSize) estimateScanSize(state, status);
    } else if (status.options.parseMarkers) {
        status.sosSeen = true;
    }
    state.reportMcus(status);
    chooseColorSpace(state, status);
    return code;
}

}  // namespace

bool walkHeader(JpegDecoderState& state, JpegDecodeStatus& status) {
    if (state.input.readU16() != kStartOfImage) return false;
    status.soiSeen = true;

    MarkerSearch next = {.marker = Marker::Soi};
    // Input that ends right behind a marker leaves the code at `Running`, so the walk succeeds
    // without having handled an SOS.
    while (next.code == Running && state.input.remaining() > 0) {
        if (next.marker == Marker::Sos) {
            next.code = finishAtSos(state, status);
            break;
        }
        const auto found = passSegment(next.marker, state, status);
        if (!found) return false;
        next = *found;
    }
    status.status = next.code;
    status.garbageBytes = state.garbageBytes;
    return !isError(next.code);
}

bool parseHeaderOnly(const JpegByteSource& source, JpegDecodeStatus& status) {
    JpegDecoderState state;
    state.bindInput(source);
    status.clearResults();
    // These three settings stay in the caller's record after the call.
    status.options.estimateScanSize = false;
    status.options.parseMarkers = true;
    status.options.parseFrame = true;
    return walkHeader(state, status);
}

}  // namespace Reassembly::jpeg
