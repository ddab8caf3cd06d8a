/*
 * Holds the rules for single PNG chunks: which names and lengths are plausible, and how the
 * header, palette and transparency data are read. Sizes are checked before anything is stored. The
 * header's values are taken over as they stand, and `bitsPerPixel` sorts out impossible pairs of
 * colour type and depth.
 */
#include "decoders/png_model/PngFormat.h"

namespace Reassembly {
namespace {

constexpr std::string_view kKnownChunks[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "cHRM", "gAMA",
                                             "iCCP", "sBIT", "sRGB", "tEXT", "iTXT", "zTXT", "bKGD",
                                             "hIST", "pHYs", "sPLT", "tIME", "tEXt"};
constexpr size_t kUnknownChunkLimit = 4 << 20;

constexpr size_t kHeaderSize = 13;

}  // namespace

bool isKnownPngChunk(std::string_view name) {
    return std::ranges::find(kKnownChunks, name) != std::end(kKnownChunks);
}

bool isPlausiblePngChunk(std::string_view name, uint32_t length) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // A name that is not in the list must stay below 4194304 bytes; a listed one may have any
    // length.
    return std::ranges::all_of(name, isLetter) && (length < kUnknownChunkLimit || isKnownPngChunk(name));
}

std::optional<PngHeader> PngHeader::parse(ByteView chunkData) {
    if (!chunkData.has(0, kHeaderSize)) return std::nullopt;
    return PngHeader{
        .width = chunkData.u32be(0),
        .height = chunkData.u32be(4),
        .bitDepth = chunkData.u8(8),
        .colorType = static_cast<PngColorType>(chunkData.u8(9)),
        .compression = chunkData.u8(10),
        .filter = chunkData.u8(11),
        .interlace = chunkData.u8(12) != 0,
    };
}

// Gives 0 for a depth that the colour type does not allow, such as 16 with `Indexed`.
// `TrueColorAlpha` at 16 gives 64.
uint32_t PngHeader::bitsPerPixel() const {
    const bool packed = bitDepth == 1 || bitDepth == 2 || bitDepth == 4;
    const bool wholeBytes = bitDepth == 8 || bitDepth == 16;
    switch (colorType) {
        case PngColorType::Gray: return packed || wholeBytes ? bitDepth : 0;
        case PngColorType::Indexed: return packed || bitDepth == 8 ? bitDepth : 0;
        case PngColorType::GrayAlpha: return wholeBytes ? 2 * bitDepth : 0;
        case PngColorType::TrueColor: return wholeBytes ? 3 * bitDepth : 0;
        case PngColorType::TrueColorAlpha: return wholeBytes ? 4 * bitDepth : 0;
    }
    return 0;
}

bool PngPalette::set(ByteView chunkData) {
    // A partial entry is refused and leaves the former palette in place, while empty data passes.
    if (chunkData.size() % 3 != 0) return false;
    triples_ = chunkData;
    return true;
}

bool setPngTransparency(PngTransparency& transparent, ByteView chunkData, PngColorType colorType) {
    if (colorType == PngColorType::Indexed) {
        // One byte for each palette entry. Surplus bytes are dropped, and entries without a byte
        // keep their former value.
        std::ranges::copy(chunkData.from(0, transparent.size()), transparent.begin());
        return true;
    }
    if (colorType != PngColorType::Gray && colorType != PngColorType::TrueColor) return false;
    const size_t samples = colorType == PngColorType::Gray ? 1 : 3;
    if (!chunkData.has(0, 2 * samples)) return false;
    // For these types the array holds the 16-bit samples of one colour instead: 2 bytes of data
    // for `Gray`, 6 for `TrueColor`.
    for (size_t i = 0; i < samples; ++i) transparent[i] = chunkData.u16be(2 * i);
    return true;
}

}  // namespace Reassembly
