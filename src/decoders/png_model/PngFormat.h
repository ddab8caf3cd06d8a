#pragma once

#include <array>
#include <optional>

#include "utils/ByteView.h"

// The chunks of a PNG, and what they say about its pixels. Section numbers are those of ISO/IEC 15948.

namespace Reassembly {

[[nodiscard]] bool isKnownPngChunk(std::string_view name);
/// A name is four letters (5.4), and a chunk that we do not know is not believed to hold megabytes.
[[nodiscard]] bool isPlausiblePngChunk(std::string_view name, uint32_t length);

enum class PngColorType : uint8_t { Gray = 0, TrueColor = 2, Indexed = 3, GrayAlpha = 4, TrueColorAlpha = 6 };

/// The IHDR chunk (11.2.2), as it was found: its values need not be valid.
struct PngHeader {
    /// Nothing when the chunk's data is too short.
    [[nodiscard]] static std::optional<PngHeader> parse(ByteView chunkData);

    /// 0 for a colour type and depth that do not go together.
    [[nodiscard]] uint32_t bitsPerPixel() const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    PngColorType colorType = PngColorType::Gray;
    uint8_t compression = 0;
    uint8_t filter = 0;
    bool interlace = false;  ///< Adam7.
};

/// The PLTE chunk (11.2.3). Borrows its bytes.
class PngPalette {
public:
    /// False, and nothing changes, when the bytes are not whole R, G, B triples.
    bool set(ByteView chunkData);

    /// R, G and B; no bytes for an index past the last entry.
    [[nodiscard]] ByteView operator[](size_t index) const { return triples_.slice(3 * index, 3); }

private:
    ByteView triples_;
};

/// The tRNS chunk (11.3.2.1): the transparent grey level or colour, or the alphas of the first palette entries.
using PngTransparency = std::array<std::optional<uint16_t>, 3>;

/// False, and nothing changes, for a colour type with alpha of its own, or too few bytes.
bool setPngTransparency(PngTransparency& transparent, ByteView chunkData, PngColorType colorType);

}  // namespace Reassembly
