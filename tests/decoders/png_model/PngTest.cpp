/*
 * Checks the PNG decoder against ImageMagick and against small pictures worked out by hand.
 * Pictures are built in memory from a header and raw scanlines, then go through PngModel for
 * pixels or DecoderPng for previews, file sizes and properties. The reference pixels come from the
 * `convert` command, so the comparisons need that program.
 */
#include <gmock/gmock.h>

#include "decoders/png_model/DecoderPng.h"
#include "decoders/png_model/PngModel.h"
#include "decoders/shared/BmpUtils.h"
#include "support/PngBuilder.h"
#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

using enum PngColorType;
using testing::ElementsAre;

std::optional<Bytes> pixelsOf(ByteView png, PixelKind kind = PixelKind::Rgb) {
    ImageBuffer image(kind == PixelKind::Bmp ? FileType::Bmp : FileType::None, 0, kind);
    if (!PngModel().decodeImage(image, png)) return std::nullopt;
    return Bytes(image.bytes().begin(), image.bytes().end());
}

/// Random samples, with the five filter types in turn.
Bytes randomScanlines(const PngHeader& header) {
    using Pass = std::array<uint32_t, 4>;
    // Left, top, step across and step down of the seven Adam7 passes. A picture that is not
    // interlaced is a single pass with steps of 1.
    const std::vector<Pass> adam7{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes scanlines;
    size_t count = 0;
    for (const auto& [left, top, across, down] : header.interlace ? adam7 : std::vector<Pass>{{0, 0, 1, 1}}) {
        // Without the test of `left`, the unsigned subtraction below would wrap for a pass that
        // starts to the right of a narrow picture. Such a pass has no scanlines, and so no filter
        // bytes.
        for (uint32_t y = top; y < header.height && left < header.width; y += down) {
            scanlines.push_back(++count % 5);
            // The inner division counts the pixels of a row in this pass, and the outer one rounds
            // their bits up to bytes: 37 pixels of 1 bit take 5 bytes. `count` is also the seed of
            // the noise.
            append(scanlines, noise(ceilDiv(ceilDiv(header.width - left, across) * header.bitsPerPixel(), 8), count));
        }
    }
    return scanlines;
}

/// The high byte of each of ImageMagick's samples, blended over white.
Bytes referencePixels(ByteView png) {
    const Bytes rgba = run("convert png:- -set colorspace sRGB -depth 16 -endian MSB rgba:-", png);
    Bytes rgb;
    // A pixel takes eight bytes, with the high bytes of R, G, B and alpha at 0, 2, 4 and 6. Adding
    // 127 rounds the division: a sample of 100 at alpha 128 gives 45,312 / 255, which is 177.
    for (size_t at = 0; at < rgba.size(); at += 8) {
        const int alpha = rgba[at + 6];
        for (const size_t channel : {0, 2, 4})
            rgb.push_back((rgba[at + channel] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return rgb;
}

TEST(Png, EveryColorTypeAndDepthDecodesToImageMagicksPixels) {
    const std::pair<PngColorType, std::vector<uint8_t>> formats[] = {{Gray, {1, 2, 4, 8, 16}},
                                                                     {Indexed, {1, 2, 4, 8}},
                                                                     {TrueColor, {8, 16}},
                                                                     {GrayAlpha, {8, 16}},
                                                                     {TrueColorAlpha, {8, 16}}};
    for (const auto& [type, depths] : formats) {
        for (const uint8_t depth : depths) {
            // The smallest has passes without pixels.
            for (const auto& [width, height, interlaced] :
                 {std::tuple{37u, 21u, false}, {37, 21, true}, {3, 2, true}}) {
                const PngHeader header{width, height, depth, type, 0, 0, interlaced};
                // One colour for each possible index, such as 768 bytes at depth 8, so that no
                // random index falls outside the palette.
                const Bytes palette = type == Indexed ? pngChunk("PLTE", noise(3 << depth)) : Bytes();
                const Bytes png = buildPng(header, randomScanlines(header), palette);
                EXPECT_TRUE(pixelsOf(png) == referencePixels(png))
                    << concatenate("type ", type, ", depth ", depth, ", width ", width, ", interlaced ", interlaced);
            }
        }
    }
}

TEST(Png, GivesEachFormOfPixels) {
    const Bytes png = buildPng({1, 2, 8, TrueColor}, Bytes{0, 200, 100, 50, 0, 10, 20, 30});

    RecoveredFile result(FileType::Png);
    ASSERT_TRUE(DecoderPng().decode(png, DecodePreview, result, 512));
    const ImageBuffer& bmp = result.images.at(0);
    EXPECT_EQ(std::tuple(bmp.width, bmp.height, bmp.bitsPerPixel), std::tuple(1u, 2u, 24));
    // BMP rows run from the bottom up in the order B, G, R, and a fourth byte fills the row to a
    // multiple of 4.
    EXPECT_THAT(bmp.bytes().from(BmpUtils::kHeaderSize).span(), ElementsAre(30, 20, 10, 128, 50, 100, 200, 128));
    EXPECT_EQ(run("convert bmp:- rgb:-", bmp.bytes()), pixelsOf(png));

    // For the first pixel, Y is 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2. Gray is this Y
    // without the other two.
    EXPECT_EQ(pixelsOf(png, PixelKind::YCbCr), (Bytes{124, 86, 182, 18, 134, 122}));
    EXPECT_EQ(pixelsOf(png, PixelKind::Gray), (Bytes{124, 18}));
}

TEST(Png, PixelsThatTheFileDoesNotDefineAreBlack) {
    // The second index is past the palette, and the second row is missing.
    const Bytes png = buildPng({2, 2, 8, Indexed}, Bytes{0, 0, 1}, pngChunk("PLTE", Bytes{7, 8, 9}));
    EXPECT_EQ(pixelsOf(png), (Bytes{7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Png, RefusesPicturesThatCannotBe) {
    const Bytes onePixel{0, 0};
    // The last two have a legal depth and type but too many pixels: 200 million in one, and in the
    // other 2^31 * 2, which would be 0 in 32 bits.
    for (const PngHeader& header : {PngHeader{0, 1, 8},
                                    {1, 0, 8},
                                    {1, 1, 3},
                                    {1, 1, 4, TrueColor},
                                    {1, 1, 16, Indexed},
                                    {1, 1, 8, PngColorType{5}},
                                    {20'000, 10'000, 8},
                                    {1u << 31, 2, 8}}) {
        const Bytes png = buildPng(header, onePixel);
        EXPECT_FALSE(pixelsOf(png)) << header.width;
        // Reading the header applies none of these limits; they count when pixels are decoded.
        EXPECT_EQ(PngModel::getHeader(png).value().width, header.width);
    }
    EXPECT_TRUE(pixelsOf(buildPng({1, 1, 8}, onePixel)));
    EXPECT_FALSE(pixelsOf(buildPng({1, 1, 8}, Bytes{0, 0, 0}))) << "more data than pixels";
}

TEST(Png, HasALengthOnlyWhenSoundChunksLeadToTheEnd) {
    Bytes wrongCrc = pngChunk("tEXt", bytesOf("note"));
    wrongCrc.back() ^= 1;
    // The limit of 4 MiB holds for unknown names. In the last row, 0xFFFFFFFC plus 12 bytes for
    // length, name and CRC is 8 in 32 bits, which would lead just past these eight bytes.
    const std::tuple<const char*, Bytes, bool> cases[] = {
        {"an unknown name", pngChunk("iTXt", Bytes((4 << 20) - 1)), true},
        {"a large known chunk", pngChunk("iCCP", Bytes(4 << 20)), true},
        {"a large unknown chunk", pngChunk("iTXt", Bytes(4 << 20)), false},
        {"a digit in a name", pngChunk("ab1d", {}), false},
        {"a wrong CRC", wrongCrc, false},
        {"a length that wraps", {0xFF, 0xFF, 0xFF, 0xFC, 'I', 'D', 'A', 'T'}, false},
    };
    for (const auto& [name, chunk, sound] : cases) {
        Bytes data = buildPng({1, 1, 8}, Bytes{0, 0}, chunk);
        // Taken before the noise is added, so the decoder has to stop at the end chunk and not at
        // the end of the data.
        const size_t length = data.size();
        append(data, noise(100));
        RecoveredFile result(FileType::Png);
        EXPECT_EQ(DecoderPng().decode(data, DecodeFileSize, result, 512), sound) << name;
        EXPECT_EQ(result.fileSize, sound ? length : 0) << name;
    }
}

TEST(Png, ACutFileHasPropertiesButNoPixels) {
    const PngHeader header{5, 3, 16, GrayAlpha, 0, 0, true};
    Bytes png = buildPng(header, randomScanlines(header));
    png.pop_back();
    EXPECT_FALSE(PngModel::validate(png));
    EXPECT_FALSE(pixelsOf(png));

    RecoveredFile result(FileType::Png);
    ASSERT_TRUE(DecoderPng().decode(png, DecodeProperties, result, 512));
    std::string text;
    for (const ImageProperty& property : result.properties) text += property.name + "=" + property.value + ";";
    EXPECT_EQ(text, "Width=5;Height=3;BitDepth=16;ColorType=GrayScale With Alpha;InterlaceMethod=Adam 7 Interlace;");
}

}  // namespace
}  // namespace Reassembly::test
