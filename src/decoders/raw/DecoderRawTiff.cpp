/*
 * Turns the first directory's picture into a BMP if it is plain RGB, and otherwise offers the
 * whole file as the preview. `decode` adds that preview before the properties, since these take
 * their dimensions from the last image if there is one. `estimateFileSize` stands apart: it
 * measures a file through `tiff::Survey` and decodes nothing.
 */
#include "decoders/raw/DecoderRawTiff.h"

#include <numeric>

#include "decoders/raw/RawDecoding.h"
#include "decoders/raw/tiff/Survey.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using tiff::Tag;

// Depth and sample count must be present, as an empty optional equals no number. Compression and
// planar configuration may be absent, and then count as uncompressed and interleaved, the defaults
// of TIFF.
bool isPlainRgb(const tiff::Reader& reader, const tiff::Directory& directory) {
    constexpr uint32_t kInterleaved = 1;
    return reader.number(directory, Tag::BitsPerSample) == 8u && reader.number(directory, Tag::SamplesPerPixel) == 3u &&
           reader.number(directory, Tag::Compression).value_or(tiff::kUncompressed) == tiff::kUncompressed &&
           reader.number(directory, Tag::PlanarConfiguration).value_or(kInterleaved) == kInterleaved;
}

/// The directory's strips, one behind the other.
std::optional<std::vector<uint8_t>> joinStrips(ByteView data, const tiff::Reader& reader,
                                               const tiff::Directory& directory) {
    const auto offsets = reader.numbers(directory, Tag::StripOffsets);
    const auto byteCounts = reader.numbers(directory, Tag::StripByteCounts);
    if (!offsets || !byteCounts || offsets->size() != byteCounts->size()) return std::nullopt;

    // Strips that are together longer than the file overlap, and could ask for any amount of memory.
    const uint64_t total = std::accumulate(byteCounts->begin(), byteCounts->end(), uint64_t{0});
    // Strips of 3000, 3000 and 1200 bytes need 7200. The buffer gets its full size here, so the
    // copying below never makes it grow and `out` stays valid.
    auto pixels = total <= data.size() ? allocateBytes(total) : std::nullopt;
    if (!pixels) return std::nullopt;

    auto out = pixels->begin();
    for (size_t i = 0; i < offsets->size(); ++i) {
        // One strip outside the data spoils the whole picture; no gap is left in its place.
        if (!data.has((*offsets)[i], (*byteCounts)[i])) return std::nullopt;
        out = std::ranges::copy(data.slice((*offsets)[i], (*byteCounts)[i]), out).out;
    }
    return pixels;
}

/// The picture of the first directory. Those after it are further pages or thumbnails.
std::optional<ImageBuffer> stripImage(ByteView data) {
    const tiff::Reader reader(data);
    const tiff::Directory directory = reader.directory(reader.firstOffset().value_or(0));
    if (!isPlainRgb(reader, directory)) return std::nullopt;
    const auto pixels = joinStrips(data, reader, directory);

    ImageBuffer image(FileType::Bmp);
    image.width = reader.number(directory, Tag::ImageWidth).value_or(0);
    image.height = reader.number(directory, Tag::ImageLength).value_or(0);
    // `pixels` is empty when the strips could not be joined, so it must be tested before it is
    // dereferenced.
    if (!pixels || !Decoder::stripToBmp(*pixels, image)) return std::nullopt;
    return image;
}

std::optional<ImageBuffer> displayImage(ByteView data) {
    if (auto bmp = stripImage(data)) return bmp;
    // This image borrows `data`, which must therefore outlive it.
    ImageBuffer wholeFile(FileType::Tiff);
    return wholeFile.setData(data) ? std::optional(wholeFile) : std::nullopt;
}

}  // namespace

bool DecoderRawTiff::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSizeAndPreview));
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(decoding.embedded(0));
    if (flags.has(DecodePreview)) decoding.addImage(displayImage(data));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("Image");
    return decoding.finish();
}

DecoderRawTiff::SizeEstimate DecoderRawTiff::estimateFileSize(ByteView data) {
    constexpr std::string_view kMethod = "Reassembly::DecoderRawTiff::estimateFileSize: ";
    const tiff::Survey survey{tiff::Reader(data)};
    if (!survey.succeeded()) {
        diagnose(kMethod, 710, " Tiff parsing failed. Trying to estimate file size from remaining IFDs");
    }
    for (const tiff::Survey::Image& image : survey.images()) {
        if (!image.data) diagnose(kMethod, 721, " Unable to parse tiff element. File size estimation may be incorrect");
    }
    // Trouble is only reported above; the estimate is returned all the same, and can be 0.
    return {survey.end(), survey.isCutShort()};
}

}  // namespace Reassembly
