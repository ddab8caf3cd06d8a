/*
 * Walks the chunks of a PNG held in memory and lets a visitor pick what it needs from each.
 * Finding the end, reading the header and decoding are three visitors over that same walk, so they
 * agree on which chunks are sound. Decoding joins the IDAT data, inflates it into a PngPixelWriter
 * and keeps the RGB rows in `image_`, until `decodeImage` moves them out and converts them to the
 * kind that was asked for.
 */
#include "decoders/png_model/PngModel.h"

#include <new>

#include "decoders/png_model/Inflater.h"
#include "decoders/png_model/PngPixelWriter.h"
#include "decoders/shared/BmpUtils.h"
#include "utils/ByteCursor.h"
#include "utils/Crc32.h"

namespace Reassembly {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";

struct Chunk {
    std::string_view name;
    ByteView data;
};

/// ISO/IEC 15948, 5.3.
std::optional<Chunk> readChunk(ByteCursor& png) {
    constexpr uint64_t kNameSize = 4;
    const auto length = png.u32be();
    if (!length) return std::nullopt;
    // The checksum covers the name as well as the data, but the length counts the data alone: a
    // length of 13 takes 17 bytes here. The 64-bit sum cannot wrap for lengths near 4 GiB.
    const auto body = png.take(kNameSize + *length);
    const auto checksum = png.u32be();
    if (!body || !checksum) return std::nullopt;

    const Chunk chunk{body->slice(0, kNameSize).text(), body->from(kNameSize)};
    if (!isPlausiblePngChunk(chunk.name, *length) || crc32(*body) != *checksum) return std::nullopt;
    return chunk;
}

/// Shows `visit` each chunk before IEND, for as long as it returns true. Gives the file's length when IEND was reached.
std::optional<uint32_t> walkChunks(ByteView data, std::predicate<Chunk> auto visit) {
    if (!data.matches(0, kSignature)) return std::nullopt;
    ByteCursor png(data);
    png.skip(kSignature.size());
    while (const auto chunk = readChunk(png)) {
        // `readChunk` has already consumed the checksum of IEND, so this is the length of the
        // whole file, and bytes after it do not matter.
        if (chunk->name == "IEND") return static_cast<uint32_t>(png.position());
        if (!visit(*chunk)) break;
    }
    // A visitor that stops, a damaged chunk and the end of the data all look the same here. A
    // visitor that stops early must keep its own result, as the one in `getHeader` does.
    return std::nullopt;
}

// The casts cut off the fraction: red (255, 0, 0) gives 76, 84 and 255, the last from 255.5.
BmpUtils::Pixel toYCbCr(BmpUtils::Pixel rgb) {
    const auto [r, g, b] = rgb;
    return {static_cast<uint8_t>(0.299 * r + 0.587 * g + 0.114 * b),
            static_cast<uint8_t>(0.5 * b - 0.33126 * g - 0.16874 * r + 128),
            static_cast<uint8_t>(0.5 * r - 0.41869 * g - 0.08131 * b + 128)};
}

std::optional<std::vector<uint8_t>> convert(std::vector<uint8_t> rgb, const PngHeader& header, PixelKind kind) {
    if (kind == PixelKind::Bmp) return BmpUtils::FromRgb(rgb, header.width, header.height);
    if (kind != PixelKind::Rgb) BmpUtils::TransformPixels(toYCbCr, rgb, rgb.size(), 1);
    if (kind == PixelKind::Gray) {
        const size_t pixels = rgb.size() / sizeof(BmpUtils::Pixel);
        // Works in place because pixel `i` is read at or after the byte that it is written to.
        for (size_t i = 0; i < pixels; ++i) rgb[i] = rgb[i * sizeof(BmpUtils::Pixel)];
        rgb.resize(pixels);
    }
    return rgb;
}

}  // namespace

std::optional<uint32_t> PngModel::findEnd(ByteView data) {
    return walkChunks(data, [](const Chunk&) { return true; });
}

std::optional<PngHeader> PngModel::getHeader(ByteView data) {
    std::optional<PngHeader> header;
    walkChunks(data, [&](const Chunk& chunk) {
        // Known chunks ahead of IHDR are passed over; an unknown one ends the search with no
        // header.
        if (chunk.name != "IHDR") return isKnownPngChunk(chunk.name);
        header = PngHeader::parse(chunk.data);
        return false;
    });
    return header;
}

bool PngModel::decodeStream(ByteView data) try {
    // Must come first: a width of 0 is what tells the visitor below that no IHDR has been taken
    // yet.
    release();
    PngPalette palette;
    std::vector<uint8_t> compressed;
    const auto end = walkChunks(data, [&](const Chunk& chunk) {
        // Only the first IHDR counts: it is the one by which callers have judged the picture's size.
        if (chunk.name == "IHDR" && header_.width == 0) setHeader(chunk.data);
        if (chunk.name == "PLTE") palette.set(chunk.data);
        if (chunk.name == "tRNS") setPngTransparency(transparent_, chunk.data, header_.colorType);
        // The compressed stream may be split between IDAT chunks at any byte, so the pieces are
        // joined before they are inflated.
        if (chunk.name == "IDAT") compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
        return true;
    });
    if (!end || !PngPixelWriter::canWrite(header_)) return false;

    PngPixelWriter writer(header_, palette);
    if (!inflate(compressed, [&](ByteView bytes) { return writer.putDecodedBytes(bytes); })) return false;
    image_ = writer.takePixels();
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

bool PngModel::decodeImage(ImageBuffer& image, ByteView data) {
    if (image.kind == PixelKind::Bmp && image.type != FileType::Bmp) return false;
    if (!decodeStream(data)) return false;
    // An image of type Bmp gets BMP pixels whatever its kind, unless that is Gray.
    const PixelKind kind = image.type == FileType::Bmp && image.kind != PixelKind::Gray ? PixelKind::Bmp : image.kind;
    auto pixels = convert(std::move(image_), header_, kind);
    if (!pixels) return false;

    image.width = header_.width;
    image.height = header_.height;
    image.bitsPerPixel = kind == PixelKind::Gray ? 8 : BmpUtils::kTrueColorBits;
    return image.adoptData(std::move(*pixels));
}

}  // namespace Reassembly
