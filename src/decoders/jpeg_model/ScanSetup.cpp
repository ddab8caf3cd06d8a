/*
 * Prepares the decoder for the scan whose header has just been parsed. The first scan also settles
 * what holds for the whole frame, such as the color space. Then the MCU layout, the quantization
 * tables and the entropy state with its Huffman tables are made ready, in that order. The layout,
 * the MCU count and the next phase are stored last, so a failure leaves the phase at scan setup.
 */
#include "decoders/jpeg_model/ScanSetup.h"

#include <algorithm>
#include <string_view>

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

/// Enough for every bit of every coefficient to come in a scan of its own. A few bytes can make a scan visit all
/// the blocks of a picture, so without a limit a small file could keep us busy for hours.
constexpr uint32_t kMaxScans = kMaxComponents * kBlockSize * (kMaxBitPosition + 1);

// The number of components must match as well as their ids, so "RGB" does not fit a frame of four.
bool hasComponentIds(const JpegFrame& frame, std::string_view ids) {
    return std::ranges::equal(std::span(frame.components).first(frame.componentCount), ids, {}, &Component::id);
}

JpegColorSpace colorSpaceOf(const JpegFrame& frame, const ApplicationData& application, Flags<JpegWarning>& warnings) {
    using enum JpegColorSpace;
    // An Adobe segment with transform 0 is a statement too: it makes three components RGB unless
    // JFIF was seen.
    const bool adobeTransformed = application.adobeSeen && application.adobeTransform != 0;
    switch (frame.componentCount) {
        case 1: return GrayScale;
        case 3:
            if (application.jfifSeen || adobeTransformed) return YCbCr;
            if (application.adobeSeen || hasComponentIds(frame, "RGB")) return Rgb;
            // Ids 1, 2, 3 are the usual ones for YCbCr. Others give the same result, but with a
            // warning.
            if (!hasComponentIds(frame, "\1\2\3")) warnings.set(JpegWarning::GuessedColorSpace);
            return YCbCr;
        case 4:
            // These ids take precedence over the Adobe segment.
            if (hasComponentIds(frame, "RGBA")) return Rgba;
            return adobeTransformed ? Ycck : Cmyk;
        default: return Unknown;
    }
}

void setUpFrame(JpegDecoderState& state, JpegDecodeStatus& status) {
    for (Component& component : state.frame.components) component.quantLatched = false;
    // A first scan that lacks some components means that others must follow, even in a sequential
    // image.
    state.multiScan = state.frame.progressive || state.scanHeader.scanComponentCount < state.frame.componentCount;
    state.coefBits = {};
    chooseColorSpace(state, status);
}

// Each component takes its table at its first scan and keeps it, so a later DQT for the same slot
// does not change it. The slot number is checked here because the frame header is stored without
// that check.
bool latchQuantTables(JpegDecoderState& state) {
    for (const uint8_t index : state.scanHeader.componentIndexes()) {
        Component& component = state.frame.components[index];
        if (component.quantLatched) continue;
        if (component.quantTable >= kTableSlots || !state.quantTables[component.quantTable]) return false;
        component.dequant = Dequantizer(*state.quantTables[component.quantTable]);
        component.quantLatched = true;
    }
    return true;
}

// Replaces the derived table in the slot; on failure the slot is left null.
bool deriveHuffmanTable(JpegDecoderState& state, TableClass tableClass, size_t number) {
    const bool isDc = tableClass == TableClass::Dc;
    auto& derived = (isDc ? state.dcDerived : state.acDerived)[number];
    derived = HuffmanTable::derive((isDc ? state.dcRawTables : state.acRawTables)[number], tableClass);
    return derived != nullptr;
}

// Covers the tables the scan does not use as well, so a broken one among them also fails the scan.
// Undefined slots are passed over here and matter only if a component selects them.
bool deriveAllTables(JpegDecoderState& state) {
    for (size_t i = 0; i < kTableSlots; ++i) {
        if (state.dcRawTables[i].defined && !deriveHuffmanTable(state, TableClass::Dc, i)) return false;
        if (state.acRawTables[i].defined && !deriveHuffmanTable(state, TableClass::Ac, i)) return false;
    }
    return true;
}

JpegStatusCode setUpSequentialTables(JpegDecoderState& state) {
    if (!deriveAllTables(state)) return BadHuffmanTable;
    for (const uint8_t index : state.scanHeader.componentIndexes()) {
        const Component& component = state.frame.components[index];
        if (!state.dcRawTables[component.dcTable].defined || !state.acRawTables[component.acTable].defined) {
            return MissingHuffmanTable;
        }
    }
    return Running;
}

/// Notes which bits the scan brings. False when they do not follow on those of the scans before (T.81 G.1.1.1).
bool trackProgression(JpegDecoderState& state) {
    const ScanHeader& header = state.scanHeader;
    // An inconsistency does not end the loop: the new bit positions are still noted, so later
    // scans are compared with what really came last.
    bool consistent = true;
    for (const uint8_t index : header.componentIndexes()) {
        auto& lowestBits = state.coefBits[index];
        // A component's DC scan has to come before its AC scans.
        if (!header.isDcScan() && !lowestBits[0]) consistent = false;
        for (size_t k = header.ss; k <= header.se; ++k) {
            // A coefficient not seen before counts as 0, which fits the ah = 0 of a first scan. If
            // that scan had al = 2, the next must have ah = 2 and al = 1.
            if (lowestBits[k].value_or(0) != header.ah) consistent = false;
            lowestBits[k] = header.al;
        }
    }
    return consistent;
}

// A table that was never defined has no codes, and fails at its first use.
JpegStatusCode setUpProgressiveTables(JpegDecoderState& state, JpegDecodeStatus& status) {
    const ScanHeader& header = state.scanHeader;
    // A refinement adds exactly one bit: ah = 3 goes with al = 2, and al = 1 is refused. Gaps
    // between scans are merely warned about below.
    if ((header.isRefinement() && header.al != header.ah - 1) || state.scanNumber > kMaxScans) return BadProgression;
    if (!trackProgression(state)) status.flags.set(JpegWarning::InconsistentProgression);
    // DC refinement reads plain bits, one per block, and needs no Huffman table.
    if (header.isDcScan() && header.isRefinement()) return Running;

    for (const uint8_t index : header.componentIndexes()) {
        const Component& component = state.frame.components[index];
        const bool derived = header.isDcScan() ? deriveHuffmanTable(state, TableClass::Dc, component.dcTable)
                                               : deriveHuffmanTable(state, TableClass::Ac, component.acTable);
        if (!derived) return BadHuffmanTable;
    }
    return Running;
}

JpegStatusCode setUpEntropy(JpegDecoderState& state, JpegDecodeStatus& status) {
    // Predictors, end-of-band run, expected restart number and bit buffer must not carry over from
    // the scan before.
    state.entropy = {};
    state.entropy.restartsToGo = state.restartInterval;
    return state.frame.progressive ? setUpProgressiveTables(state, status) : setUpSequentialTables(state);
}

}  // namespace

void chooseColorSpace(JpegDecoderState& state, JpegDecodeStatus& status) {
    state.colorSpace = status.colorSpace = colorSpaceOf(state.frame, state.application, status.flags);
}

JpegStatusCode runScanSetup(JpegDecoderState& state, JpegDecodeStatus& status) {
    if (state.phase != Phase::ScanSetup) return WrongPhase;
    // `parseSoi` sets the scan number back to 0, so the first scan of a further image comes
    // through here again.
    if (state.scanNumber == 1) setUpFrame(state, status);

    const size_t componentCount = state.scanHeader.scanComponentCount;
    if (componentCount < 1 || componentCount > kMaxComponents) return BadScanComponentCount;
    const auto scan = JpegScan::layOut(state.frame, state.scanHeader);
    if (!scan) return McuTooLarge;
    if (!latchQuantTables(state)) return MissingQuantTable;
    if (const auto code = setUpEntropy(state, status); code != Running) return code;

    state.scan = *scan;
    state.mcuCount = 0;
    state.phase = Phase::ScanDecode;
    return Running;
}

}  // namespace Reassembly::jpeg
