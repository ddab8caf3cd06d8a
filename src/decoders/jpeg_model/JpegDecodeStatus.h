#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "utils/Flags.h"

namespace Reassembly {

/// How a step or a call of the JPEG engine ended. Every error is a multiple of 256.
enum class JpegStatusCode : int32_t {
    Running = 1,
    /// A segment or an MCU did not fit in the input. It is read again when more input comes.
    NeedsMoreData = 2,
    Complete = 3,
    /// The score of the call is final, and the call stopped there under `JpegOptions::stopWhenScored`. What is left of
    /// its input is decoded by the next call.
    Scored = 4,

    WrongPhase = 0x100,
    NotJpeg = 0x200,
    SecondSoi = 0x300,
    SecondSof = 0x400,
    UnknownMarker = 0x500,
    SosBeforeSof = 0x600,
    EmptyFrame = 0x700,
    BadSegmentLength = 0x800,
    UnknownComponent = 0x900,
    BadHuffmanTable = 0xC00,
    BadHuffmanTableNumber = 0xD00,
    BadQuantTableNumber = 0xE00,
    FrameTooLarge = 0xF00,
    BadPrecision = 0x1000,
    TooManyComponents = 0x1100,
    BadSampling = 0x1200,
    ArithmeticCoding = 0x1400,
    BadScanComponentCount = 0x1500,
    McuTooLarge = 0x1600,
    MissingQuantTable = 0x1700,
    OutputBeforeSos = 0x1800,
    NoOutputBuffer = 0x1900,
    BadProgression = 0x1A00,
    MissingRestartMarker = 0x2000,
    BadHuffmanCode = 0x2100,
    SampleOutOfRange = 0x2200,
    SkipFailed = 0x2300,
    /// Too many stray bytes before a marker, or new input that begins with a long run of FF.
    Garbage = 0x2400,
    MarkerInsideMcu = 0x2500,
    BadScanParameters = 0x2700,
    OutputRefused = 0x2800,
    EarlyEoi = 0x2900,
    /// The image is whole, but stray bytes were met on the way.
    CompleteWithGarbage = 0x2A00,
    MissingHuffmanTable = 0x2B00,
    ShortQuantTable = 0x2C00,
    BadTableSelector = 0x2D00,
    /// Given up under `JpegOptions::scoreLimit`.
    ScoreAboveLimit = 0x2E00,
};

[[nodiscard]] constexpr bool isError(JpegStatusCode code) {
    return code >= JpegStatusCode::WrongPhase;
}

/// An error that leaves the image unfinished. Stray bytes in a picture that decodes to its end are no failure.
[[nodiscard]] constexpr bool isFailure(JpegStatusCode code) {
    return isError(code) && code != JpegStatusCode::CompleteWithGarbage;
}

/// Oddities that do not stop a decode.
enum class JpegWarning : uint32_t {
    BadApp0 = 0x02,
    UnknownJfifVersion = 0x04,
    UnknownDensityUnit = 0x08,
    BadApp14 = 0x10,
    GuessedColorSpace = 0x20,
    InconsistentProgression = 0x40,
    UnexpectedRestartMarker = 0x80,
    LongHuffmanCode = 0x200,
};

enum class JpegColorSpace : uint32_t { Rgb = 0, YCbCr = 1, GrayScale = 2, Cmyk = 3, Ycck = 4, Rgba = 5, Unknown = 6 };

/// What the caller asks of the engine. The defaults suit a decode that only tests and scores.
struct JpegOptions {
    /// Reduction of the kept samples: 1, 2, 4 or 8. Any scale above 0 keeps all pixels.
    int scaleX = 0;
    int scaleY = 0;
    /// Keep the whole picture, not only what it takes to decode on and to score. Read when the first scan starts.
    bool keepAllPixels = false;

    /// What a header walk interprets; it skips the rest by length. `parseJpegHeader` sets the first two itself.
    bool parseMarkers = false;
    bool parseFrame = false;
    bool parseScan = false;
    bool parseHuffman = false;

    bool estimateScanSize = false;
    /// Take a Huffman code of more than 16 bits for symbol 0.
    bool tolerateLongCodes = false;
    bool allowSecondSoi = false;
    bool allowSecondSof = false;
    /// Sum no seams and report a score of 0. May change from call to call.
    bool noScore = false;
    /// No later call on this state is scored, so this one keeps nothing that only later seams read. May change from
    /// call to call.
    bool noLaterScores = false;
    /// A sequential scan's call may stop as soon as its score is final, once it has scored a row's worth of MCUs. May
    /// change from call to call.
    bool stopWhenScored = false;
    /// A call may fail as soon as its score is certain to exceed this, which spares a search most of the work on
    /// data that does not fit. May change from call to call.
    double scoreLimit = 1;
    /// Carried for the caller; no step of the engine reads it.
    int zeroHandlingOption = 0;
    /// Keep the seam between each MCU and the one above it from this row of MCUs on, so that the seams there can be
    /// compared (`JpegOutputBuffer::seamContrast`). Read when the first scan starts.
    std::optional<uint32_t> keepSeamsFromRow = std::nullopt;
};

/// How the MCUs of one call join those that were decoded before it: the sums of the differences between
/// neighbouring samples, and how many pairs those are.
struct JpegSeams {
    /// Between the first row's worth of new MCUs and the MCUs above them.
    int32_t verticalSeamSum = 0;
    int32_t verticalSeamPairs = 0;
    /// Between the first new MCU and the one before it.
    int32_t horizontalSeamSum = 0;
    int32_t horizontalSeamPairs = 0;
    /// MCUs stored in this call, by frame component.
    std::array<int32_t, 4> componentPuts = {};
};

/// The in/out record of every engine call. Results accumulate over the calls of one decode; all but the options is
/// cleared when a decode or a header parse starts.
struct JpegDecodeStatus {
    JpegOptions options = {};

    JpegStatusCode status = JpegStatusCode::Running;
    Flags<JpegWarning> flags = {};

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
    JpegColorSpace colorSpace = JpegColorSpace::Rgb;
    bool progressive = false;
    /// Bytes up to the end of the first SOS segment. A header parse sets it only under `parseScan`.
    uint32_t headerLength = 0;
    /// In pixels; 0 until SOS.
    uint32_t mcuWidth = 0;
    uint32_t mcuHeight = 0;

    bool soiSeen = false;
    bool sofSeen = false;
    bool sosSeen = false;
    bool eoiSeen = false;
    bool jfifSeen = false;
    bool adobeSeen = false;

    uint32_t estimatedSamples = 0;
    uint32_t estimatedScanBytes = 0;
    uint32_t garbageBytes = 0;
    /// Of the current scan, over all calls.
    uint32_t mcusDecoded = 0;

    /// How badly the MCUs of the last call continue the picture: 0 is seamless, 1 the worst.
    double score = 0;
    JpegSeams seams = {};

    void clearResults() { *this = JpegDecodeStatus{.options = options}; }
};

}  // namespace Reassembly
