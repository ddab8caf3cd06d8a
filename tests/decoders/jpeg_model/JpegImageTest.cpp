/*
 * Holds the output of decodeJpegImage against djpeg's, byte for byte, over a grid of samplings and
 * codings. pixelsOf and djpegPixels return bare pixel bytes for the same input, and an empty
 * result from pixelsOf stands for a refused decode. Elsewhere the decoder is its own reference:
 * reduced pictures are compared with the full one, a cut file with the whole one, and damaged
 * files fed in pieces with the same files fed at once.
 */
#include "decoders/jpeg_model/JpegImage.h"

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "decoders/shared/BmpUtils.h"
#include "support/Shell.h"

namespace Reassembly::test {
namespace {

/// Empty when the decode fails.
Bytes pixelsOf(ByteView jpeg, PixelKind kind, int scaleX = 1, int scaleY = 1) {
    ImageBuffer image(FileType::Bmp, 0, kind);
    if (!decodeJpegImage(image, jpeg, scaleX, scaleY)) return {};
    return {image.bytes().begin(), image.bytes().end()};
}

// Taking the last `size` bytes drops the PPM or PGM header whatever its length, so `size` must be
// the exact number of pixel bytes. The fixed options select replicated chroma and the accurate
// integer transform, which the decoder has to match bit for bit. `exitTest` follows the command in
// the shell and can turn an expected nonzero exit status into success.
Bytes djpegPixels(ByteView jpeg, const std::string& options, size_t size, const std::string& exitTest = "") {
    const Bytes file = run("djpeg -nosmooth -dct int " + options + " " + exitTest, jpeg);
    return {file.end() - size, file.end()};
}

// Neither side is a multiple of 8, so blocks at the right and bottom edges are only partly shown:
// 203 = 25 * 8 + 3 and 117 = 14 * 8 + 5.
constexpr int kWidth = 203;
constexpr int kHeight = 117;

TEST(JpegImage, HasDjpegsPixels) {
    const Bytes ppm = cropPhoto(scoringPhotos().front(), {.width = kWidth, .height = kHeight}, 2);
    for (const std::string sampling : {"-grayscale", "-grayscale -sample 2x2", "-sample 1x1", "-sample 2x1",
                                       "-sample 1x2", "-sample 2x2", "-sample 4x1", "-sample 3x2", "-rgb"}) {
        // The `B` counts restart intervals in MCUs instead of MCU rows, so markers also fall
        // inside a row.
        for (const std::string coding : {"-quality 90", "-quality 100 -optimize -restart 5B", "-quality 2",
                                         "-progressive", "-progressive -quality 97 -restart 3B"}) {
            const Bytes jpeg = encodeJpeg(ppm, sampling + " " + coding);
            EXPECT_TRUE(pixelsOf(jpeg, PixelKind::Rgb) == djpegPixels(jpeg, "-rgb", 3 * kWidth * kHeight))
                << sampling << ' ' << coding;
        }
    }
}

// Black and white noise has the largest coefficients there are, and its file is decoded in several pieces.
TEST(JpegImage, HasDjpegsPixelsForTheHarshestPicture) {
    Bytes samples = noise(3 * kWidth * 200);
    for (uint8_t& sample : samples) sample = sample < 128 ? 0 : 255;
    // The header must agree with the sample count above: 3 * 203 * 200 = 121800.
    const Bytes ppm = join({bytesOf("P6 203 200 255\n"), samples});
    for (const std::string options : {"-quality 100", "-quality 100 -rgb -progressive", "-quality 60 -rgb"}) {
        const Bytes jpeg = encodeJpeg(ppm, options);
        EXPECT_TRUE(pixelsOf(jpeg, PixelKind::Rgb) == djpegPixels(jpeg, "-rgb", samples.size())) << options;
    }
}

TEST(JpegImage, WritesEachKindOfPixel) {
    for (const std::string options : {"", "-grayscale", "-rgb", "-progressive"}) {
        const Bytes jpeg = photoJpeg(options, kWidth, kHeight);
        const Bytes rgb = djpegPixels(jpeg, "-rgb", 3 * kWidth * kHeight);
        EXPECT_TRUE(pixelsOf(jpeg, PixelKind::Bmp) == BmpUtils::FromRgb(rgb, kWidth, kHeight)) << options;
    }

    const Bytes jpeg = photoJpeg("", kWidth, kHeight);
    const Bytes luma = djpegPixels(jpeg, "-grayscale", kWidth * kHeight);
    EXPECT_TRUE(pixelsOf(jpeg, PixelKind::Gray) == luma);
    const Bytes stored = pixelsOf(jpeg, PixelKind::YCbCr);
    ASSERT_EQ(stored.size(), 3 * luma.size());
    // YCbCr pixels are interleaved with Y first, so every third byte must equal the grey picture.
    for (size_t i = 0; i < luma.size(); ++i) ASSERT_EQ(stored[3 * i], luma[i]) << i;
}

TEST(JpegImage, ReducesByKeepingEveryNthSample) {
    const Bytes baseline = photoJpeg("-sample 2x2", kWidth, kHeight);
    const Bytes progressive = photoJpeg("-sample 2x2 -progressive", kWidth, kHeight);
    const Bytes luma = pixelsOf(baseline, PixelKind::Gray);

    for (const auto& [scaleX, scaleY] : {std::pair{2, 2}, {4, 1}, {1, 8}, {8, 4}}) {
        Bytes expected;
        for (int y = 0; y < kHeight; y += scaleY) {
            // Samples are picked, not averaged. At scale 2 the columns 0, 2, ... 202 remain, which
            // makes 102, hence the rounding up of the sizes below.
            for (int x = 0; x < kWidth; x += scaleX) expected.push_back(luma[y * kWidth + x]);
        }
        ImageBuffer image(FileType::Bmp, 0, PixelKind::Gray);
        ASSERT_TRUE(decodeJpegImage(image, baseline, scaleX, scaleY));
        EXPECT_EQ(image.width, static_cast<uint32_t>(ceilDiv(kWidth, scaleX)));
        EXPECT_EQ(image.height, static_cast<uint32_t>(ceilDiv(kHeight, scaleY)));
        EXPECT_TRUE(std::ranges::equal(image.bytes(), expected));
        EXPECT_TRUE(pixelsOf(progressive, PixelKind::Bmp, scaleX, scaleY) ==
                    pixelsOf(baseline, PixelKind::Bmp, scaleX, scaleY));
    }
    // A scale of 3 or 0 is refused outright, not rounded to a usable one.
    EXPECT_TRUE(pixelsOf(baseline, PixelKind::Bmp, 3, 1).empty());
    EXPECT_TRUE(pixelsOf(baseline, PixelKind::Bmp, 1, 0).empty());
}

TEST(JpegImage, ShowsACutFileAsFarAsItGoes) {
    const Bytes jpeg = photoJpeg("-quality 95", kWidth, kHeight);
    Bytes whole = pixelsOf(jpeg, PixelKind::Bmp);
    Bytes half = pixelsOf(ByteView(jpeg).from(0, jpeg.size() / 2), PixelKind::Bmp);
    ASSERT_EQ(half.size(), whole.size());
    EXPECT_TRUE(std::ranges::equal(BmpUtils::GetRow(half, 15), BmpUtils::GetRow(whole, 15)));
    // Rows that the data never reached come out as mid-grey, 128 in all 3 * 203 = 609 bytes.
    EXPECT_EQ(std::ranges::count(BmpUtils::GetRow(half, kHeight - 1), 128), 3 * kWidth);

    // With headers but not a single MCU there is nothing to show, and the decode fails.
    EXPECT_TRUE(pixelsOf(TinyJpeg{.data = {}, .end = {}}.bytes(), PixelKind::Bmp).empty());
}

// Some cameras pad the data before the end marker. The picture is whole all the same.
TEST(JpegImage, ShowsAWholeImageWithStrayBytesBeforeItsEnd) {
    for (const std::string options : {"-sample 2x2", "-progressive", "-grayscale -restart 1"}) {
        const Bytes jpeg = photoJpeg(options, kWidth, kHeight);
        Bytes padded(jpeg.begin(), jpeg.end() - 2);
        // Five stray bytes are more than the two that pass as padding, so the status asserted
        // below is not plain Complete.
        append(padded, Bytes{0x00, 0x5A, 0x01, 0xA5, 0x00, 0xFF, 0xD9});
        ASSERT_EQ(decodeWhole(padded).status, JpegStatusCode::CompleteWithGarbage) << options;

        // djpeg warns of the extraneous bytes, and says so by its exit status.
        const Bytes expected = djpegPixels(padded, "-rgb", 3 * kWidth * kHeight, "|| [ $? -eq 2 ]");
        EXPECT_TRUE(pixelsOf(padded, PixelKind::Rgb) == expected) << options;
    }
}

TEST(JpegImage, SurvivesDamage) {
    for (const std::string options : {"-restart 2B", "-progressive -restart 1", "-grayscale -progressive"}) {
        const Bytes jpeg = photoJpeg(options, 40, 24);
        for (uint64_t seed = 0; seed < 150; ++seed) {
            const Bytes broken = damaged(jpeg, 1 + seed % 4, seed);
            // Whatever the damage means, it means the same in pieces.
            const JpegDecodeStatus whole = decodeWhole(broken);
            // An odd block size makes the cuts fall at ever different places within segments and
            // codes.
            const JpegDecodeStatus inBlocks = decodeInBlocks(broken, 61);
            EXPECT_EQ(inBlocks.status, whole.status) << options << ' ' << seed;
            EXPECT_EQ(inBlocks.mcusDecoded, whole.mcusDecoded) << options << ' ' << seed;
            const bool shown = !pixelsOf(broken, PixelKind::Bmp, 8, 8).empty();
            // The rule runs one way: a failed decode must show no picture, but a decode without
            // failure may still have none to show.
            EXPECT_FALSE(shown && isFailure(whole.status)) << options << ' ' << seed;
        }
    }
}

}  // namespace
}  // namespace Reassembly::test
