/*
 * Finds where a GIF ends by stepping from block to block, without decoding a pixel. `decode` takes
 * its answer from `findEnd`, which moves one cursor over the header and then picks a helper by the
 * first byte of the block. A helper leaves the cursor behind its block or returns false, which
 * ends the walk without a size.
 */
#include "decoders/gif_model/DecoderGif.h"

#include "decoders/gif_model/GifFormat.h"
#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// Fewer bytes than this after a trailer cannot be another picture.
constexpr size_t kSmallestGif = 24;

bool skipHeader(ByteCursor& file) {
    return gif::hasSignature(file.rest()) && file.skip(gif::Header{file.rest()}.distanceToBlocks());
}

/// GIF89a, 15 and 16.
bool skipSubBlocks(ByteCursor& file, uint64_t limit) {
    const size_t start = file.position();
    // A length of 0 ends the chain. Input that runs out before it leaves the loop and fails.
    while (const auto length = file.u8()) {
        if (*length == 0) return true;
        if (!file.skip(*length)) return false;
        // The length bytes count too, so one sub-block of 200 bytes measures 201.
        if (file.position() - start > limit) {
            diagnose(" Max data error");
            return false;
        }
    }
    return false;
}

bool skipExtension(ByteCursor& file) {
    return file.skip(gif::kExtensionHeaderSize) && skipSubBlocks(file, gif::kLargestExtension);
}

bool skipImage(ByteCursor& file) {
    if (file.remaining() < gif::ImageDescriptor::kSize) return false;
    const gif::ImageDescriptor image{file.rest()};
    if (image.pixels() == 0) {
        diagnose(" error ID Height or Width greater than image or 0 ");
        return false;
    }
    // A picture of 10 by 10 pixels would be allowed 200 bytes, which the lower bound raises to
    // 512.
    return file.skip(image.distanceToData()) && skipSubBlocks(file, image.largestData());
}

}  // namespace

bool DecoderGif::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    if (!flags.has(DecodeFileSize)) return false;
    result.fileSize = findEnd(data).value_or(0);
    return result.fileSize != 0;
}

std::optional<uint32_t> DecoderGif::findEnd(ByteView data) {
    ByteCursor file(data);
    int strayZeros = 0;
    bool sound = skipHeader(file);
    while (sound && !file.atEnd()) {
        switch (file.rest().u8(0)) {
            case gif::kExtension: sound = skipExtension(file); break;
            case gif::kImage: sound = skipImage(file); break;
            // The count runs over the whole walk and is not reset between blocks, so the third
            // stray zero ends it.
            case gif::kStrayZero: sound = file.skip(1) && ++strayZeros <= gif::kMostStrayZeros; break;
            case gif::kTrailer:
                file.skip(1);
                if (file.remaining() < kSmallestGif || !gif::hasSignature(file.rest())) {
                    return static_cast<uint32_t>(file.position());
                }
                // From here on the end of the first GIF is forgotten: if the next one is cut
                // short, there is no size at all.
                sound = skipHeader(file);
                break;
            default: sound = false;
        }
    }
    return std::nullopt;
}

}  // namespace Reassembly
