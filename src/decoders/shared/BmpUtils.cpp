/*
 * Builds, checks and scales uncompressed BMPs held in memory. Create allocates the file and writes
 * its header; FromRgb and Resize start from its result and fill it row by row through GetRow.
 * GetRow takes the picture's size and depth from that header, so the header has to be written
 * before any row is asked for. Resize relies on the width, height and depth stored in the source
 * buffer, which ReadHeader can set.
 */
#include "decoders/shared/BmpUtils.h"

#include "utils/Diagnostics.h"

namespace Reassembly::BmpUtils {
namespace {

constexpr std::string_view kSignature = "BM";
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoSize = kHeaderSize - kFileHeaderSize;

enum Compression : uint32_t { kUncompressed = 0, kBitFields = 3 };

// Returns false so that a caller can report and refuse in one statement. The number is only text
// for the message.
bool fail(int line, std::string_view text) {
    diagnose("decoders/shared/BmpUtils:", line, ": ", text);
    return false;
}

// Writes the lowest byte first and drops what does not fit: 310 (0x136) in four bytes becomes 36
// 01 00 00.
void putField(std::span<uint8_t> bmp, Field field, uint64_t value, size_t width = 4) {
    for (uint8_t& byte : bmp.subspan(field, width)) {
        byte = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

void writeHeader(std::span<uint8_t> bmp, uint32_t width, uint32_t height, int32_t bitsPerPixel) {
    // The allocation has filled these bytes with the picture's colour. Fields not set below,
    // compression among them, have to be 0.
    std::ranges::fill(bmp.first(kHeaderSize), 0);
    std::ranges::copy(kSignature, bmp.begin());
    putField(bmp, kFileSizeAt, bmp.size());
    putField(bmp, kPixelOffsetAt, kHeaderSize);
    putField(bmp, kInfoSizeAt, kInfoSize);
    putField(bmp, kWidthAt, width);
    putField(bmp, kHeightAt, height);
    putField(bmp, kPlanesAt, 1, 2);
    putField(bmp, kBitsPerPixelAt, bitsPerPixel, 2);
    putField(bmp, kImageSizeAt, bmp.size() - kHeaderSize);
}

/// True when colour masks say no more than a BMP without them does. They follow the first 54 bytes in every version.
bool hasUsualMasks(ByteView bmp, int32_t bitsPerPixel) {
    using Masks = std::array<uint32_t, 3>;
    // The masks stand in the order red, green, blue. An uncompressed 16-bit BMP means five bits
    // for each, so a source with six bits of green (0x07E0) does not pass.
    const Masks masks{bmp.u32le(kHeaderSize), bmp.u32le(kHeaderSize + 4), bmp.u32le(kHeaderSize + 8)};
    return (bitsPerPixel == 16 && masks == Masks{0x7C00, 0x03E0, 0x001F}) ||
           (bitsPerPixel == 32 && masks == Masks{0xFF0000, 0x00FF00, 0x0000FF});
}

/// True when each pixel's bytes mean the same colour under the header that `Create` writes.
bool hasPlainPixels(ByteView bmp, int32_t bitsPerPixel) {
    // Depths up to 8 need a palette, which Create does not write. An info header shorter than 40
    // bytes has its fields in other places.
    if (bitsPerPixel <= 8 || bmp.u32le(kInfoSizeAt) < kInfoSize || bmp.u32le(kPixelOffsetAt) < kHeaderSize)
        return false;
    const uint32_t compression = bmp.u32le(kCompressionAt);
    return compression == kUncompressed || (compression == kBitFields && hasUsualMasks(bmp, bitsPerPixel));
}

}  // namespace

std::optional<std::vector<uint8_t>> Create(uint32_t width, uint32_t height, int32_t bitsPerPixel, ByteView fillColor) {
    if (width == 0 || height == 0 || !isWithinPixelLimit(width, height)) return std::nullopt;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return std::nullopt;

    const uint32_t pixelSize = bitsPerPixel / 8;
    const ByteView color = fillColor.from(0, pixelSize);
    // Rows count with their padding: 3 by 2 pixels of 24 bits take 9 bytes a row, padded to 12, so
    // the file has 54 + 24 = 78 bytes.
    auto bmp =
        allocateBytes(kHeaderSize + height * GetRowSize(width, pixelSize), color.empty() ? kMidGray : color.u8(0));
    if (!bmp) {
        diagnose("BmpUtils::Create(): Error creating buffer!");
        return std::nullopt;
    }
    writeHeader(*bmp, width, height, bitsPerPixel);

    // With no colour, or one whose bytes are all equal, the allocation has already painted the
    // picture. White returns here; 255, 0, 0 is painted pixel by pixel, and the row padding keeps
    // the 255.
    if (std::ranges::adjacent_find(color, std::not_equal_to()) == color.end()) return bmp;
    for (uint32_t y = 0; y < height; ++y) {
        const auto row = GetRow(*bmp, y);
        for (size_t at = 0; at < row.size(); at += pixelSize) std::ranges::copy(color, &row[at]);
    }
    return bmp;
}

std::optional<std::vector<uint8_t>> FromRgb(ByteView rgb, uint32_t width, uint32_t height, ByteView background) {
    const uint64_t rowSize = uint64_t{width} * sizeof(Pixel);
    // The test for 0 protects the division, and dividing avoids a product that could overflow.
    // Surplus bytes are ignored; a height of 0 is left for Create to refuse.
    if (rowSize == 0 || rgb.size() / rowSize < height) return std::nullopt;
    auto bmp = Create(width, height, kTrueColorBits, background);
    if (!bmp) return std::nullopt;

    for (uint32_t y = 0; y < height; ++y) {
        const auto row = GetRow(*bmp, y);
        std::ranges::copy(rgb.slice(y * rowSize, rowSize), row.begin());
        TransformPixels(Reversed, row, row.size(), 1);
    }
    return bmp;
}

// Needs y below the height, or the subtraction wraps around. In a 3 by 2 picture of 24 bits, row 0
// has one row below it and starts at 54 + 12 = 66.
std::span<uint8_t> GetRow(std::span<uint8_t> bmp, uint32_t y) {
    const ByteView header(bmp);
    const uint32_t width = header.u32le(kWidthAt);
    const uint32_t pixelSize = header.u16le(kBitsPerPixelAt) / 8;
    const uint32_t rowsBelow = header.u32le(kHeightAt) - 1 - y;
    return bmp.subspan(kHeaderSize + rowsBelow * GetRowSize(width, pixelSize), size_t{width} * pixelSize);
}

bool ReadHeader(ImageBuffer& buffer) {
    const ByteView bmp = buffer.bytes();
    if (buffer.type != FileType::Bmp) return fail(269, "Not BMP?");
    if (bmp.size() < kHeaderSize) return fail(277, "Empty/Corrupted BMP?");
    if (!bmp.matches(0, kSignature)) return fail(283, "wrong BMP magic number.");

    // Read as signed, so the negative height of a top-down BMP is refused. The buffer's fields are
    // set only after every check has passed.
    const auto isPositive = [&](Field field) { return static_cast<int32_t>(bmp.u32le(field)) > 0; };
    if (!isPositive(kInfoSizeAt) || !isPositive(kWidthAt) || !isPositive(kHeightAt) ||
        !bmp.has(kFileHeaderSize, bmp.u32le(kInfoSizeAt))) {
        return fail(319, "Corrupted BMP header?");
    }
    buffer.bitsPerPixel = bmp.u16le(kBitsPerPixelAt);
    buffer.width = bmp.u32le(kWidthAt);
    buffer.height = bmp.u32le(kHeightAt);
    return true;
}

bool Resize(ImageBuffer& destination, const ImageBuffer& source, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return false;
    if (source.size() <= kHeaderSize || !isWithinPixelLimit(source.width, source.height)) return false;
    const int32_t bitsPerPixel = source.bitsPerPixel != 0 ? source.bitsPerPixel : kTrueColorBits;
    if (!hasPlainPixels(source.bytes(), bitsPerPixel)) return false;

    // Every byte starts as 128, which remains wherever the source has no bytes to copy.
    auto target = Create(width, height, bitsPerPixel);
    if (!target) return fail(37, "Unable to create bmp buffer");

    // The source's pixels may start after byte 54, behind masks or a longer header. GetRow assumes
    // 54 and so serves only for the target.
    const ByteView pixels = source.bytes().from(source.bytes().u32le(kPixelOffsetAt));
    const uint32_t pixelSize = bitsPerPixel / 8;
    const uint64_t rowSize = GetRowSize(source.width, pixelSize);
    const double rowStep = static_cast<double>(source.height) / height;
    for (uint32_t y = 0; y < height; ++y) {
        // Counted from the top: 4 rows scaled to 2 give a step of 2.0 and take rows 0 and 2. The
        // minimum keeps a rounded product inside the picture.
        const uint32_t sourceY = std::min(static_cast<uint32_t>(y * rowStep), source.height - 1);
        const ByteView sourceRow = pixels.from((source.height - 1 - sourceY) * rowSize, rowSize);
        const auto row = GetRow(*target, y);
        for (uint64_t x = 0; x < width; ++x) {
            // The 64-bit x keeps the product from overflowing. Scaling 10 columns to 3 takes
            // columns 0, 3 and 6.
            const uint64_t sourceX = x * source.width / width;
            std::ranges::copy(sourceRow.slice(sourceX * pixelSize, pixelSize), &row[x * pixelSize]);
        }
    }

    // Set only after the last read of the source, so both arguments may be the same buffer.
    destination.width = width;
    destination.height = height;
    destination.bitsPerPixel = bitsPerPixel;
    return destination.adoptData(std::move(*target));
}

}  // namespace Reassembly::BmpUtils
