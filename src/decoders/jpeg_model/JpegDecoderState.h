#pragma once

#include <array>
#include <memory>
#include <optional>

#include "decoders/jpeg_model/HuffmanTable.h"
#include "decoders/jpeg_model/JpegBitReader.h"
#include "decoders/jpeg_model/JpegByteSource.h"
#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/JpegOutputBuffer.h"
#include "decoders/jpeg_model/JpegPOutputBuffer.h"

namespace Reassembly {
namespace jpeg {

enum class Phase { Start, Markers, ScanSetup, ScanDecode, Done };

/// What the APP0 and APP14 segments say.
struct ApplicationData {
    bool jfifSeen = false;
    uint8_t jfifMajor = 1;
    uint8_t jfifMinor = 1;
    uint8_t densityUnit = 0;
    uint16_t xDensity = 1;
    uint16_t yDensity = 1;
    bool adobeSeen = false;
    uint8_t adobeTransform = 0;
};

/// Where entropy decoding stands between two MCUs.
struct EntropyState {
    JpegBitReader bits;
    /// The last DC value of each scan component, modulo 2^16.
    std::array<int16_t, kMaxComponents> dcPredictors = {};
    /// Blocks still to come in which the band of a progressive scan has no new coefficient.
    uint32_t eobRun = 0;
    uint32_t restartsToGo = 0;
    /// The number, 0 to 7, of the restart marker that is due.
    uint8_t nextRestart = 0;
};

}  // namespace jpeg

/// Everything that one decode knows. Callers read `frame`, `sosSeen`, `mcuCount` and `input`; the engine writes.
///
/// A copy is a snapshot: it can be decoded further, or assigned back any number of times. For a sequential image that
/// is only scored, assigning onto a state of the same image allocates nothing and copies some kilobytes, however much
/// has been decoded. One thread at a time.
struct JpegDecoderState {
    jpeg::Phase phase = jpeg::Phase::Start;
    JpegByteSource input;

    bool soiSeen = false;
    bool sofSeen = false;
    bool sosSeen = false;
    /// The length field of the segment that was begun last.
    uint16_t segmentLength = 0;
    /// Bytes met between markers that belong to nothing.
    uint32_t garbageBytes = 0;
    /// Stray bytes that may still pass uncounted before the next marker.
    uint32_t paddingAllowed = 0;

    jpeg::JpegFrame frame;
    jpeg::ApplicationData application;
    JpegColorSpace colorSpace = JpegColorSpace::Unknown;
    std::array<std::optional<jpeg::QuantTable>, jpeg::kTableSlots> quantTables;
    /// The Huffman tables as the last DHT gave them, and as the current scan uses them.
    std::array<jpeg::RawHuffmanTable, jpeg::kTableSlots> dcRawTables;
    std::array<jpeg::RawHuffmanTable, jpeg::kTableSlots> acRawTables;
    std::array<std::shared_ptr<const jpeg::HuffmanTable>, jpeg::kTableSlots> dcDerived;
    std::array<std::shared_ptr<const jpeg::HuffmanTable>, jpeg::kTableSlots> acDerived;
    /// In MCUs; 0 for none.
    uint32_t restartInterval = 0;

    /// Counts from 1.
    uint32_t scanNumber = 0;
    jpeg::ScanHeader scanHeader;
    jpeg::JpegScan scan;
    /// The first scan is not the whole image.
    bool multiScan = false;
    /// MCUs of the current scan that are decoded.
    uint32_t mcuCount = 0;
    /// Whether the bits after the last scan's last MCU were all ones. Encoders fill the byte so, as the standard asks;
    /// data from elsewhere that happens to end the image leaves whatever bits it had.
    bool scanEndFilledWithOnes = true;
    jpeg::EntropyState entropy;
    /// For each component and zigzag position of a progressive image, the lowest bit that scans have brought.
    std::array<std::array<std::optional<uint8_t>, jpeg::kBlockSize>, jpeg::kMaxComponents> coefBits;

    /// One or the other is made when the first scan starts.
    std::optional<jpeg::JpegOutputBuffer> output;
    std::optional<jpeg::JpegPOutputBuffer> progressiveOutput;

    void bindInput(const JpegByteSource& source) { source.appendTo(input); }
    /// True when that many bytes have come. A step that needs more answers `NeedsMoreData`.
    [[nodiscard]] bool needBytes(uint64_t count) const { return input.remaining() >= count; }

    /// Forgets all but the input.
    void reset() {
        JpegByteSource kept = std::move(input);
        release();
        input = std::move(kept);
    }
    /// Back to a fresh state.
    void release() { *this = JpegDecoderState(); }

    void reportMcus(JpegDecodeStatus& status) const {
        status.mcuWidth = frame.mcuWidth();
        status.mcuHeight = frame.mcuHeight();
        status.mcusDecoded = mcuCount;
    }
};

}  // namespace Reassembly
