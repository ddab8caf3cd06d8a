#pragma once

#include <array>
#include <span>

#include "decoders/shared/ImageBuffer.h"
#include "utils/Arithmetic.h"

/// Uncompressed BMP files in memory, the form in which pictures are handed out: a 54-byte header, then the rows from
/// the bottom up, each padded to a multiple of four bytes.
namespace Reassembly::BmpUtils {

inline constexpr size_t kHeaderSize = 54;
inline constexpr int32_t kTrueColorBits = 24;
/// Every byte of a blank picture.
inline constexpr uint8_t kMidGray = 128;

/// Where the header's fields are: BITMAPFILEHEADER, then BITMAPINFOHEADER. All are little-endian.
enum Field : size_t {
    kFileSizeAt = 2,
    kPixelOffsetAt = 10,
    kInfoSizeAt = 14,
    kWidthAt = 18,
    kHeightAt = 22,
    kPlanesAt = 26,
    kBitsPerPixelAt = 28,
    kCompressionAt = 30,
    kImageSizeAt = 34,
};

using Pixel = std::array<uint8_t, 3>;

[[nodiscard]] constexpr uint64_t GetRowSize(uint32_t width, uint32_t bytesPerPixel) {
    return roundUp(uint64_t{width} * bytesPerPixel, 4);
}

/// A blank BMP of 8, 16, 24 or 32 bits a pixel. `fillColor` is the bytes of one pixel; without it every byte is 128.
/// Nothing for any other depth, for no pixels, for `kPixelLimit` or more, and when there is no memory.
[[nodiscard]] std::optional<std::vector<uint8_t>> Create(uint32_t width, uint32_t height, int32_t bitsPerPixel,
                                                         ByteView fillColor = {});

/// A 24-bit BMP of 8-bit R, G, B pixels, rows from the top. Nothing when they are too few, and where `Create` fails.
/// `background` is as `Create`'s fill colour; it remains in the padding of the rows.
[[nodiscard]] std::optional<std::vector<uint8_t>> FromRgb(ByteView rgb, uint32_t width, uint32_t height,
                                                          ByteView background = {});

/// The pixels of row `y`, counted from the top of the picture, without the padding. `bmp` was made by `Create`.
[[nodiscard]] std::span<uint8_t> GetRow(std::span<uint8_t> bmp, uint32_t y);

/// Sets the buffer's width, height and bits per pixel from the header of the BMP that it holds. Refuses a top-down BMP.
bool ReadHeader(ImageBuffer& buffer);

/// Gives `destination` a BMP of its own with the source's picture scaled by nearest neighbour. The source's width and
/// height are set. A source with a palette or compression is refused; what a cut one lacks is grey.
[[nodiscard]] bool Resize(ImageBuffer& destination, const ImageBuffer& source, uint32_t width, uint32_t height);

/// Replaces each three-byte pixel of `rowCount` rows, `rowLength` bytes apart, by `transform(pixel)`.
template <std::invocable<Pixel> Transform>
void TransformPixels(Transform transform, std::span<uint8_t> pixels, size_t rowLength, size_t rowCount) {
    for (; rowCount > 0 && rowLength <= pixels.size(); --rowCount, pixels = pixels.subspan(rowLength)) {
        uint8_t* at = pixels.data();
        for (size_t left = rowLength / sizeof(Pixel); left > 0; --left, at += sizeof(Pixel)) {
            const Pixel result = transform(Pixel{at[0], at[1], at[2]});
            at[0] = result[0];
            at[1] = result[1];
            at[2] = result[2];
        }
    }
}

/// The transform from R, G, B to a BMP's B, G, R, and back.
inline constexpr auto Reversed = [](Pixel pixel) { return Pixel{pixel[2], pixel[1], pixel[0]}; };

}  // namespace Reassembly::BmpUtils
