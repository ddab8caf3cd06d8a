/*
 * Gathers the JPEGs from the metadata reader and from the maker notes of the directory chain,
 * drops repeats, and picks a smaller and a larger one. The order matters, as the first candidate
 * sets the size that the others are compared with.
 */
#include "decoders/raw/DecoderRawOrf.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly {
namespace {

/// The JPEGs that the metadata reader found, then those of the maker note that it did not.
ImageList findCandidates(const RawDecoding& decoding, ByteView data) {
    ImageList candidates = decoding.embedded();
    const auto add = [&](const tiff::Extent& stream) {
        const auto image = decoding.jpeg(stream);
        // Two images are the same when their bytes begin at the same address; the contents are not
        // compared. This may run only once `image` is known to hold something.
        const auto isSame = [&](const ImageBuffer& other) { return other.bytes().data() == image->bytes().data(); };
        if (image && std::ranges::none_of(candidates, isSame)) candidates.push_back(*image);
    };

    const tiff::Reader reader(data, ByteOrder::Little);
    for (const tiff::Directory& directory : reader.chain()) {
        const auto makerNote = tiff::findMakerNote(reader, directory);
        if (!makerNote) continue;
        const tiff::OlympusJpegs jpegs = tiff::readOlympusNote(reader, *makerNote);
        add(jpegs.thumbnail);
        add(jpegs.preview);
    }
    return candidates;
}

void addBySize(RawDecoding& decoding, const ImageList& candidates) {
    if (candidates.empty()) return;
    const ImageBuffer& first = candidates.front();
    if (candidates.size() == 1) return decoding.addImage(first);

    // With sizes of 5000, 5000 and 90000, the third is the first to differ, so 5000 becomes the
    // thumbnail and 90000 the preview.
    const auto other =
        std::ranges::find_if(candidates, [&](const auto& image) { return image.size() != first.size(); });
    if (other == candidates.end()) return;
    const auto [smaller, larger] = std::ranges::minmax(first, *other, {}, &ImageBuffer::size);
    decoding.addThumbnail(smaller);
    decoding.addImage(larger);
}

}  // namespace

bool DecoderRawOrf::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    // No size is worked out here, so the result's is set to 0.
    if (flags.has(DecodeFileSize)) decoding.setFileSize(std::nullopt);
    if (flags.hasAny(RawDecoding::kAllButSize)) addBySize(decoding, findCandidates(decoding, data));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("Image");
    return decoding.finish();
}

}  // namespace Reassembly
