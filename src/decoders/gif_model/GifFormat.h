#pragma once

#include <algorithm>

#include "utils/ByteView.h"

/// What the decoder and the carver both need to step over the blocks of a GIF. Section numbers are those of GIF89a.
namespace Reassembly::gif {

/// The first byte of a block. A stray zero is none, but some writers leave one between blocks.
enum Introducer : uint8_t { kStrayZero = 0x00, kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B };
inline constexpr int kMostStrayZeros = 2;

inline constexpr size_t kSignatureSize = 6;
/// The introducer and the label.
inline constexpr size_t kExtensionHeaderSize = 2;
/// An extension with more data than this is taken for foreign bytes.
inline constexpr uint64_t kLargestExtension = 2 << 20;

[[nodiscard]] inline bool hasSignature(ByteView bytes) {
    return bytes.matches(0, "GIF89a") || bytes.matches(0, "GIF87a");
}

/// The bytes of the colour table that the flags of a screen or image descriptor announce.
[[nodiscard]] constexpr uint64_t colorTableSize(uint8_t flags) {
    constexpr uint8_t kHasTable = 0x80;
    constexpr uint8_t kSizeBits = 0x07;
    return flags & kHasTable ? 3 * (2U << (flags & kSizeBits)) : 0;
}

/// The signature and the logical screen descriptor (17 and 18).
struct Header {
    static constexpr size_t kSize = 13;
    enum Field : size_t { kWidthAt = 6, kHeightAt = 8, kFlagsAt = 10 };

    ByteView bytes;

    [[nodiscard]] bool hasScreen() const { return bytes.u16le(kWidthAt) != 0 && bytes.u16le(kHeightAt) != 0; }
    /// From the signature to the first block, over the global colour table.
    [[nodiscard]] uint64_t distanceToBlocks() const { return kSize + colorTableSize(bytes.u8(kFlagsAt)); }
};

/// An image descriptor, from its introducer on (20).
struct ImageDescriptor {
    static constexpr size_t kSize = 10;
    enum Field : size_t { kWidthAt = 5, kHeightAt = 7, kFlagsAt = 9 };

    ByteView bytes;

    [[nodiscard]] uint64_t pixels() const { return uint64_t{bytes.u16le(kWidthAt)} * bytes.u16le(kHeightAt); }
    /// From the introducer to the sub-blocks, over the local colour table and the byte with the LZW code size.
    [[nodiscard]] uint64_t distanceToData() const { return kSize + colorTableSize(bytes.u8(kFlagsAt)) + 1; }
    /// An LZW code has at most 12 bits, so more than two bytes a pixel is not this picture's data.
    [[nodiscard]] uint64_t largestData() const {
        constexpr uint64_t kLowestLimit = 512;
        constexpr uint64_t kHighestLimit = 10 << 20;
        return std::clamp(2 * pixels(), kLowestLimit, kHighestLimit);
    }
};

}  // namespace Reassembly::gif
