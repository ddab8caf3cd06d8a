#include "decoders/gif_model/DecoderGif.h"

#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

enum Introducer : uint8_t { kStrayZero = 0x00, kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B };

constexpr int kMostStrayZeros = 2;
constexpr uint64_t kLargestExtension = 2 << 20;
constexpr uint64_t kLowestImageLimit = 512;
constexpr uint64_t kHighestImageLimit = 10 << 20;
/// Fewer bytes than this after a trailer cannot be another picture.
constexpr size_t kSmallestGif = 24;

bool hasSignature(ByteView data) {
    return data.matches(0, "GIF89a") || data.matches(0, "GIF87a");
}

/// Skips the table that a descriptor's flags announce, if they do.
bool skipColorTable(ByteCursor& gif, uint8_t flags) {
    const bool present = (flags & 0x80) != 0;
    const unsigned colors = 2u << (flags & 0x07);
    return !present || gif.skip(3 * colors);
}

/// The signature, the logical screen descriptor and the global colour table (GIF89a, 17 to 19).
bool skipHeader(ByteCursor& gif) {
    const auto header = gif.take(13);
    return header && hasSignature(*header) && skipColorTable(gif, header->u8(10));
}

/// GIF89a, 15 and 16.
bool skipSubBlocks(ByteCursor& gif, uint64_t limit) {
    const size_t start = gif.position();
    while (const auto length = gif.u8()) {
        if (*length == 0) return true;
        if (!gif.skip(*length)) return false;
        if (gif.position() - start > limit) {
            diagnose(" Max data error");
            return false;
        }
    }
    return false;
}

bool skipExtension(ByteCursor& gif) {
    const auto label = gif.u8();
    return label && skipSubBlocks(gif, kLargestExtension);
}

/// The image descriptor, its local colour table and its data (GIF89a, 20 to 22).
bool skipImage(ByteCursor& gif) {
    const auto descriptor = gif.take(9);
    if (!descriptor) return false;
    const uint64_t pixels = uint64_t{descriptor->u16le(4)} * descriptor->u16le(6);
    if (pixels == 0) {
        diagnose(" error ID Height or Width greater than image or 0 ");
        return false;
    }
    if (!skipColorTable(gif, descriptor->u8(8))) return false;
    // An LZW code has at most 12 bits, so more than two bytes a pixel is not this picture's data.
    const auto codeSize = gif.u8();
    return codeSize && skipSubBlocks(gif, std::clamp(2 * pixels, kLowestImageLimit, kHighestImageLimit));
}

}  // namespace

bool DecoderGif::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    if (!flags.has(DecodeFileSize)) return false;
    result.fileSize = findEnd(data).value_or(0);
    return result.fileSize != 0;
}

std::optional<uint32_t> DecoderGif::findEnd(ByteView data) {
    ByteCursor gif(data);
    int strayZeros = 0;
    bool sound = skipHeader(gif);
    while (sound && !gif.atEnd()) {
        switch (*gif.u8()) {
            case kExtension: sound = skipExtension(gif); break;
            case kImage: sound = skipImage(gif); break;
            case kStrayZero: sound = ++strayZeros <= kMostStrayZeros; break;
            case kTrailer:
                if (gif.remaining() < kSmallestGif || !hasSignature(gif.rest())) {
                    return static_cast<uint32_t>(gif.position());
                }
                sound = skipHeader(gif);
                break;
            default: sound = false;
        }
    }
    return std::nullopt;
}

}  // namespace Reassembly
