/*
 * Picks the directories of a DNG that hold its thumbnail and preview, and has `RawDecoding` turn
 * their strips into images. Both choices fall back to the first directory when the preferred group
 * has no strip.
 */
#include "decoders/raw/DecoderRawDng.h"

#include "decoders/raw/RawDecoding.h"

namespace Reassembly {
namespace {

/// `group` when it has a strip, else the first directory.
std::string_view orFirstDirectory(const RawDecoding& decoding, std::string_view group) {
    return decoding.strip(group).end() != 0 ? group : "Image";
}

std::optional<ImageBuffer> findPreview(const RawDecoding& decoding) {
    const std::string_view group = orFirstDirectory(decoding, "SubImage2");
    const tiff::Extent strip = decoding.strip(group);
    // The fallback may lack a strip too, so this has to be tested after the choice.
    if (strip.offset == 0) return std::nullopt;
    // Compression and dimensions come from the same group as the strip, so they describe the same
    // picture. Any other compression gives no preview.
    switch (decoding.number(group, "Compression")) {
        case tiff::kUncompressed: return decoding.stripAsBmp(group);
        case tiff::kOldJpeg:
        case tiff::kJpeg:
            return decoding.jpeg(strip, decoding.number(group, "ImageWidth"), decoding.number(group, "ImageLength"));
        default: return std::nullopt;
    }
}

}  // namespace

bool DecoderRawDng::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    if (flags.has(DecodeThumbnails)) {
        decoding.addThumbnail(decoding.stripAsBmp(orFirstDirectory(decoding, "Thumbnail")));
    }
    if (flags.hasAny(RawDecoding::kPreviewOrProperties)) decoding.addImage(findPreview(decoding));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("SubImage1");
    return decoding.finish();
}

}  // namespace Reassembly
