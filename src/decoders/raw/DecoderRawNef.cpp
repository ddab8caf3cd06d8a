#include "decoders/raw/DecoderRawNef.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/raw/tiff/Survey.h"

namespace Reassembly {
namespace {

/// What uncompressed sensor data take by their geometry, which the byte counts may understate. 0 for any others.
uint64_t bytesByGeometry(const tiff::Survey::Image& image) {
    const uint64_t pixels = uint64_t{image.width} * image.height;
    if (image.compression != tiff::kUncompressed || pixels > UINT32_MAX) return 0;
    if (image.bitsPerSample == 12) return pixels * 12 / 8;
    return image.bitsPerSample == 14 ? pixels * 2 : 0;
}

}  // namespace

bool DecoderRawNef::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSize));
    if (flags.has(DecodeFileSize)) decoding.setFileSize(computeFileSize(data));
    if (decoding.number("Exif.Image.Compression") == tiff::kUncompressed) {
        decoding.addThumbnail(decoding.stripAsBmp("Image"));
    }
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(decoding.embedded(0));
    if (flags.hasAny(RawDecoding::kPreviewOrProperties)) {
        decoding.addImage(decoding.embedded(decoding.embedded().size() > 1 ? 1 : 0));
    }
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("SubImage2", "SubImage1");
    return decoding.finish();
}

std::optional<uint64_t> DecoderRawNef::computeFileSize(ByteView data) {
    const tiff::Survey survey{tiff::Reader(data)};
    const auto& images = survey.images();
    if (!survey.succeeded() || images.size() < 2) return std::nullopt;

    // As a rule the sensor data are those of the last sub-directory, and last in the file. Newer cameras describe
    // another preview after them, so no other part of the file is cut off.
    const tiff::Survey::Image& sensor = images[images.size() - 2];
    if (!sensor.data) return std::nullopt;
    return std::max(survey.end(), sensor.data->offset + bytesByGeometry(sensor));
}

}  // namespace Reassembly
