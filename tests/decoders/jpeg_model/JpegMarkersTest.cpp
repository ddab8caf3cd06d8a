/*
 * Feeds hand-built files to the decoder and checks the status, warnings and color space it
 * reports. Cases start from TinyJpeg, which decodes to Complete as it stands, and replace only the
 * parts that matter, so the result can be traced to them. The table tests go through check, which
 * decodes each file both whole and in small blocks. The JpegHeader tests call parseJpegHeader
 * instead, which reads the headers without decoding pixels and follows stricter rules about what
 * may stand between segments.
 */
#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "support/DiagnosticCapture.h"

namespace Reassembly::test {
namespace {

using enum JpegStatusCode;
using enum JpegWarning;

// One altered TinyJpeg and its expected outcome. `warnings` is the complete set: a case that
// leaves it out demands that no flag is raised.
struct Case {
    const char* what;
    TinyJpeg jpeg;
    JpegStatusCode code;
    Flags<JpegWarning> warnings = {};
    JpegOptions options = {};
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Bytes jpeg = c.jpeg.bytes();
        // Blocks of five bytes split every segment, even a six-byte DRI, so the decoder has to
        // resume within length fields and payloads and still reach the same result.
        for (const size_t blockSize : {jpeg.size(), size_t{5}}) {
            const JpegDecodeStatus status = decodeInBlocks(jpeg, blockSize, c.options);
            EXPECT_EQ(status.status, c.code) << c.what << ", in blocks of " << blockSize;
            EXPECT_EQ(status.flags.bits(), c.warnings.bits()) << c.what << ", in blocks of " << blockSize;
        }
    }
}

// Builds a version 1.x header with a density of 1 by 1. No thumbnail pixels follow, so a nonzero
// side promises data that is not there: side 4 would need 3 * 4 * 4 = 48 bytes.
Bytes jfif(uint8_t minorVersion = 2, uint8_t unit = 0, uint8_t thumbnailSide = 0) {
    return segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, minorVersion, unit, 0, 1, 0, 1, thumbnailSide, thumbnailSide});
}

// The transform is the last of 12 payload bytes, after the name and six zero bytes.
Bytes adobe(uint8_t transform) {
    return segment(0xEE, join({bytesOf("Adobe"), Bytes(6), {transform}}));
}

TEST(JpegMarkers, RefusesBrokenHeaders) {
    const Bytes three = {1, 2, 3};
    // Some cases sit right at a limit. Three components sampled 2x2 need 3 * 4 = 12 blocks per
    // MCU, above the 10 that JPEG allows. Two codes of one bit would be 0 and 1, and a code of all
    // ones is reserved. "widest" passes the header checks but needs 8188 blocks where the data
    // holds two, so it ends up waiting for more. "too many pixels" keeps both sides within the
    // limit and fails on the product, 200 million.
    check({
        {"no SOI", {.start = marker(0xE0)}, NotJpeg},
        {"second SOI behind fill bytes", {.extra = {0xFF, 0xFF, 0xFF, 0xD8}}, SecondSoi},
        {"second SOI allowed", {.extra = marker(0xD8)}, Complete, {}, {.allowSecondSoi = true}},
        {"second SOF", {.extra = frameSegment(0xC0, 8, 8)}, SecondSof},
        {"second SOF allowed", {.extra = frameSegment(0xC0, 8, 8)}, Complete, {}, {.allowSecondSof = true}},
        {"lossless", {.frame = frameSegment(0xC3, 16, 8)}, UnknownMarker},
        {"arithmetic", {.frame = frameSegment(0xC9, 16, 8)}, ArithmeticCoding},
        {"no SOF", {.frame = {}}, SosBeforeSof},
        {"12 bits", {.frame = segment(0xC1, {12, 0, 8, 0, 8, 1, 1, 0x11, 0})}, BadPrecision},
        {"no height", {.frame = frameSegment(0xC0, 16, 0)}, EmptyFrame},
        {"too wide", {.frame = frameSegment(0xC0, 65501, 8)}, FrameTooLarge},
        {"widest", {.frame = frameSegment(0xC0, 65500, 8), .end = {}}, NeedsMoreData},
        {"too many pixels", {.frame = frameSegment(0xC0, 20000, 10000)}, NoOutputBuffer},
        {"odd scale", {}, NoOutputBuffer, {}, {.scaleX = 2, .scaleY = 0}},
        {"five components", {.frame = frameSegment(0xC0, 16, 8, {1, 2, 3, 4, 5})}, TooManyComponents},
        {"long SOF", {.frame = segment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0, 0})}, BadSegmentLength},
        {"sampling 5", {.frame = frameSegment(0xC0, 16, 8, {1}, 0x51)}, BadSampling},
        {"12 blocks", {.frame = frameSegment(0xC0, 16, 8, three, 0x22), .scan = scanSegment(three)}, McuTooLarge},
        {"no DQT", {.quant = {}}, MissingQuantTable},
        {"short DQT", {.quant = segment(0xDB, Bytes(64))}, ShortQuantTable},
        {"DQT 4", {.quant = segment(0xDB, Bytes(65, 4))}, BadQuantTableNumber},
        {"no DHT", {.ac = {}}, MissingHuffmanTable},
        {"DHT 4", {.ac = huffmanSegment(0x14, {1}, {0})}, BadHuffmanTableNumber},
        {"DHT without symbols", {.ac = huffmanSegment(0x10, {1}, {})}, BadHuffmanTable},
        {"DHT with a byte over", {.ac = huffmanSegment(0x10, {1}, {0, 0})}, BadSegmentLength},
        {"DHT shorter than its length field", {.ac = {0xFF, 0xC4, 0, 1}}, BadSegmentLength},
        {"code of all ones", {.ac = huffmanSegment(0x10, {2}, {0, 1})}, BadHuffmanTable},
        {"DC size 16", {.dc = huffmanSegment(0x00, {1}, {16})}, BadHuffmanTable},
        {"long DRI", {.extra = segment(0xDD, {0, 0, 0})}, BadSegmentLength},
        {"unknown component", {.scan = scanSegment({2})}, UnknownComponent},
        {"table 4", {.scan = segment(0xDA, {1, 1, 0x40, 0, 63, 0})}, BadTableSelector},
        {"partial band", {.scan = scanSegment({1}, 0, 62)}, BadScanParameters},
        {"no scan", {.scan = {}, .data = {}}, EarlyEoi},
    });
}

TEST(JpegMarkers, WarnsOfOddApplicationSegments) {
    // Odd application segments never stop the decode, they only raise a flag. The two markers
    // differ: an APP0 with an unfamiliar name is flagged, while an APP14 is flagged only when it
    // begins with "Adobe" and ends before the transform byte.
    check({
        {"JFIF", {.extra = jfif()}, Complete},
        {"JFXX", {.extra = segment(0xE0, {'J', 'F', 'X', 'X', 0, 1})}, Complete},
        {"version", {.extra = jfif(3)}, Complete, UnknownJfifVersion},
        {"unit", {.extra = jfif(2, 3)}, Complete, UnknownDensityUnit},
        {"thumbnail missing", {.extra = jfif(2, 0, 4)}, Complete, BadApp0},
        {"other APP0", {.extra = segment(0xE0, bytesOf("AVI1 and more"))}, Complete, BadApp0},
        {"short Adobe", {.extra = segment(0xEE, bytesOf("Adobe1"))}, Complete, BadApp14},
        {"other APP14", {.extra = segment(0xEE, bytesOf("Other"))}, Complete},
    });
}

TEST(JpegMarkers, CountsStrayBytesAndRestarts) {
    const Bytes everyMcu = segment(0xDD, {0, 1});
    // The two blocks take one byte each, so Bytes(4) leaves two bytes over and Bytes(5) three.
    // With a restart interval of one MCU, a marker is due between the two blocks. A wrong restart
    // number is only a warning, but another marker in its place ends the decode. In "long code"
    // the bits 1111 match no DC code, as both begin with six zeros.
    check({
        {"16 stray bytes", {.extra = Bytes(16, 1)}, CompleteWithGarbage},
        {"17 stray bytes", {.extra = Bytes(17, 1)}, Garbage},
        {"2 bytes of padding", {.data = Bytes(4)}, Complete},
        {"3 bytes of padding", {.data = Bytes(5)}, CompleteWithGarbage},
        {"more data than MCUs", {.data = Bytes(40)}, Garbage},
        {"RST0", {.extra = everyMcu, .data = {0, 0xFF, 0xD0, 0}}, Complete},
        {"RST1 for RST0", {.extra = everyMcu, .data = {0, 0xFF, 0xD1, 0}}, Complete, UnexpectedRestartMarker},
        {"EOI for RST0", {.extra = everyMcu, .data = {0}}, MissingRestartMarker, UnexpectedRestartMarker},
        {"stray bytes before RST0", {.extra = everyMcu, .data = {0, 0xF0, 0xF0, 0xFF, 0xD0, 0}}, CompleteWithGarbage},
        {"long code", {.data = {0, 0xF0, 0, 0}}, Complete, LongHuffmanCode, {.tolerateLongCodes = true}},
    });
}

TEST(JpegMarkers, ChecksProgressiveScans) {
    const Bytes frame = frameSegment(0xC2, 16, 8);
    // A DC scan spends seven bits per block, 14 in all, hence two bytes. The AC scans below spend
    // one bit per block and fit into one byte.
    const Bytes dcScan = join({scanSegment({1}, 0, 0), {0, 0}});
    const Bytes acScan = join({scanSegment({1}, 1, 63), {0}});
    // The last argument holds the previous bit position in its high half and the new one in its
    // low half, so 0x10 refines from bit 1 to bit 0.
    const Bytes refinement = join({scanSegment({1}, 1, 63, 0x10), {0}});
    Bytes endless;
    // At 11 bytes a scan this is a small file that asks for thousands of passes over the picture;
    // the decoder has to give up on it.
    for (int i = 0; i < 3000; ++i) append(endless, acScan);

    // TinyJpeg puts `data` right behind `scan`, so a second scan can go into `data`. A scan out of
    // order is merely flagged, whereas impossible parameters are refused. In "refining by 2" the
    // one AC code means a new coefficient of size 2, but a refinement can only add coefficients of
    // size 1.
    check({
        {"DC, AC", {.frame = frame, .scan = dcScan, .data = acScan}, Complete},
        {"any number of stray bytes", {.frame = frame, .scan = dcScan, .data = Bytes(99)}, CompleteWithGarbage},
        {"AC first", {.frame = frame, .scan = acScan, .data = {}}, Complete, InconsistentProgression},
        {"refining nothing", {.frame = frame, .scan = dcScan, .data = refinement}, Complete, InconsistentProgression},
        {"refining by 2",
         {.frame = frame, .ac = huffmanSegment(0x10, {1}, {2}), .scan = dcScan, .data = refinement},
         BadHuffmanCode,
         InconsistentProgression},
        {"DC with AC", {.frame = frame}, BadScanParameters},
        {"two bits at once", {.frame = frame, .scan = scanSegment({1}, 0, 0, 0x20)}, BadProgression},
        {"endless scans", {.frame = frame, .scan = dcScan, .data = endless}, BadProgression},
    });
}

TEST(JpegMarkers, ASecondFrameCannotOutgrowTheCoefficients) {
    const Bytes dcScan = join({scanSegment({1}, 0, 0), Bytes(2)});
    // The first frame has two blocks and the second four. Allowing a second SOF must not let it
    // write beyond what the first one provided for.
    const TinyJpeg jpeg = {
        .frame = frameSegment(0xC2, 16, 8), .scan = dcScan, .data = join({frameSegment(0xC2, 32, 8), dcScan})};
    const DiagnosticCapture diagnostics;
    EXPECT_EQ(decodeWhole(jpeg.bytes(), {.allowSecondSof = true}).status, OutputRefused);
    EXPECT_TRUE(diagnostics.contains(":148: exceeded last column?"));
}

TEST(JpegMarkers, ChoosesTheColorSpace) {
    using enum JpegColorSpace;
    // An Adobe transform or a JFIF header outweighs component ids that spell RGB, except that RGBA
    // remains Rgba. Without either segment the ids decide, and ids 0, 1, 2 give YCbCr only as a
    // guess, which is flagged.
    const struct {
        Bytes extra;
        Bytes ids;
        JpegColorSpace expected;
        bool guessed = false;
    } cases[] = {
        {{}, {1}, GrayScale},           {{}, {1, 2}, Unknown},          {{}, {1, 2, 3}, YCbCr},
        {{}, {0, 1, 2}, YCbCr, true},   {{}, bytesOf("RGB"), Rgb},      {jfif(), bytesOf("RGB"), YCbCr},
        {adobe(0), {1, 2, 3}, Rgb},     {adobe(1), {7, 8, 9}, YCbCr},   {adobe(2), bytesOf("RGBA"), Rgba},
        {adobe(2), {1, 2, 3, 4}, Ycck}, {adobe(0), {1, 2, 3, 4}, Cmyk},
    };
    for (const auto& [extra, ids, expected, guessed] : cases) {
        // Two data bytes are too few for three or four components, so the status code is left
        // unchecked; the color space is known from the headers.
        const TinyJpeg jpeg = {.extra = extra, .frame = frameSegment(0xC0, 8, 8, ids), .scan = scanSegment(ids)};
        const JpegDecodeStatus status = decodeWhole(jpeg.bytes());
        EXPECT_EQ(status.colorSpace, expected) << testing::PrintToString(ids);
        EXPECT_EQ(status.flags.has(GuessedColorSpace), guessed) << testing::PrintToString(ids);
    }
}

TEST(JpegHeader, ReportsEvenAFrameThatIsTooLargeToDecode) {
    const Bytes jpeg = TinyJpeg{.extra = join({jfif(), segment(0xDD, {0, 9})}),
                                .frame = frameSegment(0xC2, 30000, 20000, {1, 2, 3}, 0x21),
                                .scan = scanSegment({1}, 0, 0)}
                           .bytes();
    JpegDecodeStatus status = {.options = {.parseScan = true, .parseHuffman = true}};
    ASSERT_TRUE(parseJpegHeader(jpeg, status));
    EXPECT_EQ(std::tuple(status.width, status.height, status.components), std::tuple(30000U, 20000U, 3U));
    // Sampling 0x21 is two blocks across and one down, so an MCU covers 16 by 8 pixels.
    EXPECT_EQ(std::tuple(status.mcuWidth, status.mcuHeight), std::tuple(16U, 8U));
    EXPECT_EQ(status.colorSpace, JpegColorSpace::YCbCr);
    EXPECT_TRUE(status.progressive);
    // The header ends with the SOS segment; behind it are two data bytes and the two-byte end
    // marker.
    EXPECT_EQ(status.headerLength, jpeg.size() - 4);

    // A header cut anywhere after SOI is accepted as far as it goes, and sosSeen tells the caller
    // whether it was complete. `status` is reused, so a value from an earlier call must not
    // survive.
    for (size_t size = 2; size < jpeg.size() - 4; ++size) {
        EXPECT_TRUE(parseJpegHeader(ByteView(jpeg).from(0, size), status)) << size;
        EXPECT_FALSE(status.sosSeen) << size;
    }
}

TEST(JpegHeader, RefusesWhatIsNoHeader) {
    // A lone fill byte or a single stray byte is enough for refusal here, though decodeJpegBuffer
    // skips both.
    for (const TinyJpeg& jpeg : {TinyJpeg{.start = {}}, TinyJpeg{.extra = {0xFF}}, TinyJpeg{.extra = {0}},
                                 TinyJpeg{.extra = marker(0xD9)}, TinyJpeg{.frame = frameSegment(0xCA, 8, 8)}}) {
        JpegDecodeStatus status;
        EXPECT_FALSE(parseJpegHeader(jpeg.bytes(), status));
    }
}

}  // namespace
}  // namespace Reassembly::test
