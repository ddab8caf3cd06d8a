/*
 * Parses the marker segments that describe an image: frame, scan, quantization and Huffman tables,
 * and restart interval. Each parser checks that enough input has come before it reads, and asks
 * for more otherwise. Frame and scan headers are built locally and stored once they are accepted.
 * SOF must come before SOS, which finds its components in the frame and hands over to scan setup
 * or scan decoding. Huffman tables are stored raw here and derived at scan setup.
 */
#include "decoders/jpeg_model/Segments.h"

#include <algorithm>
#include <numeric>

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

constexpr uint8_t kPrecision = 8;
constexpr uint32_t kMaxDimension = 65500;
constexpr uint8_t kMaxSampling = 4;

struct Nibbles {
    uint8_t high;
    uint8_t low;
};

// The byte 0x21 gives 2 and 1. The high half comes first in the file, as in horizontal before
// vertical sampling.
Nibbles readNibbles(JpegByteSource& input) {
    const uint8_t byte = input.readByte();
    return {.high = static_cast<uint8_t>(byte >> 4), .low = static_cast<uint8_t>(byte & 0x0F)};
}

/// Reads the length field, provided that the segment's first `fixedSize` bytes have come.
bool readLength(JpegDecoderState& state, size_t fixedSize) {
    // `fixedSize` includes the two bytes of the length field, as the length itself does.
    if (!state.needBytes(fixedSize)) return false;
    state.segmentLength = state.input.readU16();
    return true;
}

// The table number is taken as it comes; `latchQuantTables` checks it when the component is first
// scanned. The largest factors are gathered along the way because they set the size of an MCU.
JpegStatusCode readFrameComponents(JpegByteSource& input, JpegFrame& frame) {
    const auto isValid = [](uint8_t sampling) { return sampling >= 1 && sampling <= kMaxSampling; };
    for (Component& component : std::span(frame.components).first(frame.componentCount)) {
        component.id = input.readByte();
        const auto [horizontal, vertical] = readNibbles(input);
        component.quantTable = input.readByte();
        if (!isValid(horizontal) || !isValid(vertical)) return BadSampling;

        component.hSampling = horizontal;
        component.vSampling = vertical;
        frame.maxHSampling = std::max<uint32_t>(frame.maxHSampling, horizontal);
        frame.maxVSampling = std::max<uint32_t>(frame.maxVSampling, vertical);
    }
    return Running;
}

// Resolves each id to its index in the frame, which later code uses in place of the id. The table
// numbers are written straight into the frame's components, so they hold until another scan names
// the component.
JpegStatusCode readScanComponents(JpegByteSource& input, JpegFrame& frame, ScanHeader& header) {
    const auto components = std::span(frame.components).first(frame.componentCount);
    for (size_t i = 0; i < header.scanComponentCount; ++i) {
        const auto component = std::ranges::find(components, input.readByte(), &Component::id);
        const auto [dcTable, acTable] = readNibbles(input);
        if (component == components.end()) return UnknownComponent;
        if (dcTable >= kTableSlots || acTable >= kTableSlots) return BadTableSelector;

        component->dcTable = dcTable;
        component->acTable = acTable;
        header.scanComponents[i] = static_cast<uint8_t>(component - components.begin());
    }
    return Running;
}

// A sequential scan must bring all 64 coefficients in full. A progressive one brings either DC
// alone, possibly for several components, or an AC band of a single component, which the AC
// decoder relies on.
bool hasValidBand(const ScanHeader& header, bool progressive) {
    if (!progressive) return header.ss == 0 && header.se == kLastCoefficient && header.ah == 0 && header.al == 0;
    if (header.ah > kMaxBitPosition || header.al > kMaxBitPosition) return false;
    if (header.isDcScan()) return header.se == 0;
    return header.ss <= header.se && header.se <= kLastCoefficient && header.scanComponentCount == 1;
}

bool hasWholeImage(const JpegDecoderState& state) {
    if (!state.soiSeen || !state.sosSeen || state.scanNumber == 0) return false;
    // The MCU count starts anew with each scan, so in a multi-scan image this measures the latest
    // scan and not the ones before it.
    const uint32_t mcuRows = state.multiScan ? state.scan.mcuRows : state.frame.totalMcuRows();
    return state.mcuCount >= mcuRows * state.scan.mcusPerRow;
}

}  // namespace

// Returns the size of the body without the length field, once the body has come in full. Each call
// reads the length anew, so after an empty result the input has to be back at that field for the
// next try.
std::optional<size_t> openSegment(JpegDecoderState& state) {
    if (!readLength(state, kLengthFieldSize)) return std::nullopt;
    const auto size = static_cast<uint16_t>(state.segmentLength - kLengthFieldSize);
    if (!state.needBytes(size)) return std::nullopt;
    return size;
}

JpegStatusCode parseSoi(JpegDecoderState& state, JpegDecodeStatus& status) {
    if (state.soiSeen && !status.options.allowSecondSoi) return SecondSoi;
    // Segments and the scan number of an earlier image must not affect this one. With the number
    // at 0, the next SOS counts as the first scan and sets up the frame again.
    state.application = {};
    state.restartInterval = 0;
    state.colorSpace = JpegColorSpace::Unknown;
    state.scanNumber = 0;
    state.soiSeen = status.soiSeen = true;
    return Running;
}

JpegStatusCode parseSof(Marker kind, JpegDecoderState& state, JpegDecodeStatus& status) {
    constexpr size_t kFixedSize = 8;
    constexpr size_t kComponentSize = 3;
    if (isArithmeticSof(kind)) return ArithmeticCoding;
    if (state.sofSeen && !status.options.allowSecondSof) return SecondSof;
    if (!readLength(state, kFixedSize)) return NeedsMoreData;

    JpegByteSource& input = state.input;
    // Filled apart from `state.frame`, so that a refused or incomplete segment leaves the current
    // frame as it was.
    JpegFrame frame;
    frame.progressive = kind == Marker::SofProgressive;
    if (input.readByte() != kPrecision) return BadPrecision;
    frame.height = input.readU16();
    frame.width = input.readU16();
    frame.componentCount = input.readByte();
    if (frame.height == 0 || frame.width == 0 || frame.componentCount == 0) return EmptyFrame;
    if (frame.height > kMaxDimension || frame.width > kMaxDimension) return FrameTooLarge;
    if (frame.componentCount > kMaxComponents) return TooManyComponents;
    // Must match exactly: three components make 8 + 3 * 3 = 17.
    if (state.segmentLength != kFixedSize + kComponentSize * frame.componentCount) return BadSegmentLength;
    // The fixed part has been read by now, so only the remainder is asked for.
    if (!state.needBytes(state.segmentLength - kFixedSize)) return NeedsMoreData;
    if (const auto code = readFrameComponents(input, frame); code != Running) return code;

    state.frame = frame;
    status.width = frame.width;
    status.height = frame.height;
    status.components = static_cast<uint32_t>(frame.componentCount);
    status.progressive = frame.progressive;
    state.sofSeen = status.sofSeen = true;
    return Running;
}

JpegStatusCode parseSos(JpegDecoderState& state, JpegDecodeStatus& status) {
    constexpr size_t kLeadSize = 3;
    constexpr size_t kComponentSize = 2;
    constexpr size_t kBandSize = 3;
    // Without a frame there are no components to look the ids up in.
    if (!state.sofSeen) return SosBeforeSof;
    if (!readLength(state, kLeadSize)) return NeedsMoreData;

    JpegByteSource& input = state.input;
    ScanHeader header;
    header.scanComponentCount = input.readByte();
    if (header.scanComponentCount < 1 || header.scanComponentCount > kMaxComponents) return BadSegmentLength;
    // For three components that is 3 + 2 * 3 + 3 = 12. The check also ensures that the bytes
    // awaited below are exactly those that are read.
    if (state.segmentLength != kLeadSize + kComponentSize * header.scanComponentCount + kBandSize)
        return BadSegmentLength;
    if (!state.needBytes(state.segmentLength - kLeadSize)) return NeedsMoreData;
    if (const auto code = readScanComponents(input, state.frame, header); code != Running) return code;

    header.ss = input.readByte();
    header.se = input.readByte();
    const auto [ah, al] = readNibbles(input);
    header.ah = ah;
    header.al = al;
    if (!hasValidBand(header, state.frame.progressive)) return BadScanParameters;

    state.scanHeader = header;
    ++state.scanNumber;
    // Of a sequential image only the first scan is decoded: a later one finds all MCUs done.
    state.phase = state.sosSeen && !state.frame.progressive ? Phase::ScanDecode : Phase::ScanSetup;
    // The header ends behind the first SOS segment; later scans do not move that mark.
    if (!state.sosSeen) status.headerLength = static_cast<uint32_t>(input.consumed());
    // Must come after the choice of phase and the header length, which both depend on whether an
    // SOS was seen before this one.
    state.sosSeen = status.sosSeen = true;
    return Running;
}

JpegStatusCode parseEoi(JpegDecoderState& state, JpegDecodeStatus& status) {
    // The image is over even if it ended early; the return value tells the cases apart.
    state.phase = Phase::Done;
    status.eoiSeen = true;
    if (!hasWholeImage(state)) return EarlyEoi;
    return state.garbageBytes == 0 ? Complete : CompleteWithGarbage;
}

JpegStatusCode parseDht(JpegDecoderState& state) {
    constexpr size_t kTableHeadSize = 1 + kMaxCodeLength;
    JpegByteSource& input = state.input;
    // A length of 1 would wrap to 65535 when `openSegment` takes off the field's 2 bytes, and the
    // parser would wait for data that is not due.
    if (state.needBytes(kLengthFieldSize) && input.peekU16() < kLengthFieldSize) return BadSegmentLength;
    const auto size = openSegment(state);
    if (!size) return NeedsMoreData;

    size_t left = *size;
    // A segment can hold several tables, each with 1 + 16 bytes of head and then its symbols.
    while (left >= kTableHeadSize) {
        const auto [isAc, number] = readNibbles(input);
        if (isAc > 1 || number >= kTableSlots) return BadHuffmanTableNumber;

        // Filled apart from the slot, so a table that is refused leaves the earlier one in place.
        RawHuffmanTable table = {.defined = true};
        for (uint8_t& count : table.counts) count = input.readByte();
        left -= kTableHeadSize;
        // Summed as `size_t` because 16 counts of up to 255 can reach 4080, far more than a byte
        // holds.
        const size_t symbolCount = std::accumulate(table.counts.begin(), table.counts.end(), size_t{0});
        // Bounds the loop below both by the symbol array and by the rest of the segment.
        if (symbolCount > std::min(kMaxSymbols, left)) return BadHuffmanTable;
        for (size_t i = 0; i < symbolCount; ++i) table.symbols[i] = input.readByte();
        left -= symbolCount;
        (isAc ? state.acRawTables : state.dcRawTables)[number] = table;
    }
    // A remainder shorter than a table head belongs to no table. The tables before it are already
    // stored.
    return left == 0 ? Running : BadSegmentLength;
}

JpegStatusCode parseDqt(JpegDecoderState& state) {
    const auto size = openSegment(state);
    if (!size) return NeedsMoreData;

    for (size_t left = *size; left > 0;) {
        const auto [isWide, number] = readNibbles(state.input);
        // A table takes 65 bytes with 8-bit entries and 129 with 16-bit ones, including the byte
        // just read.
        const size_t tableSize = 1 + kBlockSize * (isWide ? 2 : 1);
        if (left < tableSize) return ShortQuantTable;
        if (number >= kTableSlots) return BadQuantTableNumber;

        // The size has been checked, so the new table is filled completely. Components that have
        // latched the old one keep it.
        QuantTable& table = state.quantTables[number].emplace();
        for (size_t k = 0; k < kBlockSize; ++k) {
            // The file lists the entries in zigzag order; they are stored in natural order.
            table[kNaturalOrder[k]] = isWide ? state.input.readU16() : state.input.readByte();
        }
        left -= tableSize;
    }
    return Running;
}

JpegStatusCode parseDri(JpegDecoderState& state) {
    if (!readLength(state, kDriSize)) return NeedsMoreData;
    if (state.segmentLength != kDriSize) return BadSegmentLength;
    // An interval of 0 turns restarts off. The countdown takes up a new value when the next scan
    // is set up.
    state.restartInterval = state.input.readU16();
    return Running;
}

}  // namespace Reassembly::jpeg
