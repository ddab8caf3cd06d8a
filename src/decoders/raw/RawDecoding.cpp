/*
 * Collects one decoder's findings in `found_`, apart from the caller's result, until `finish`
 * moves them there; the file size alone is written to both at once. The constructor fills the
 * metadata and the list of embedded JPEGs that the lookups read, so without `readMetadata` these
 * find nothing. The property methods take their values from the metadata or from the last image
 * added, so a preview must be added before the group properties if its dimensions are to be used.
 */
#include "decoders/raw/RawDecoding.h"

#include <utility>

#include "decoders/jpeg_model/Marker.h"
#include "decoders/shared/MetaDataReader.h"

namespace Reassembly {
namespace {

std::string keyOf(std::string_view group, std::string_view tag) {
    return std::string("Exif.").append(group).append(".").append(tag);
}

}  // namespace

RawDecoding::RawDecoding(ByteView data, RecoveredFile& result, bool readMetadata)
    : data_(data), result_(result), found_(result.fileType) {
    if (readMetadata) MetaDataReader::extractMetaData(data, result.fileType, found_.metadata, embedded_);
}

bool RawDecoding::finish() {
    // Read before the move empties `found_`. In the return, `prepend` must stay on the left of
    // `||`, or a known size would keep it from running.
    const bool hasSize = found_.fileSize != 0;
    return result_.prepend(std::move(found_)) || hasSize;
}

std::optional<std::string_view> RawDecoding::value(std::string_view key) const {
    const auto value = Decoder::findPropertyValue(found_.metadata, key);
    // An entry with empty text counts as missing.
    return value == "" ? std::nullopt : value;
}

uint32_t RawDecoding::number(std::string_view key) const {
    // A value of -1 or 4294967296 does not fit and gives 0, just as a missing entry does.
    const int64_t number = Decoder::findPropertyNumber(found_.metadata, key);
    return std::in_range<uint32_t>(number) ? static_cast<uint32_t>(number) : 0;
}

uint32_t RawDecoding::number(std::string_view group, std::string_view tag) const {
    return number(keyOf(group, tag));
}

tiff::Extent RawDecoding::strip(std::string_view group) const {
    return {number(group, "StripOffsets"), number(group, "StripByteCounts")};
}

std::optional<ImageBuffer> RawDecoding::embedded(size_t index) const {
    return index < embedded_.size() ? std::optional(embedded_[index]) : std::nullopt;
}

std::optional<ImageBuffer> RawDecoding::jpeg(const tiff::Extent& stream, uint32_t width, uint32_t height) const {
    ImageBuffer image(FileType::Jpeg);
    if (!image.setData(data_.slice(stream.offset, stream.length))) return std::nullopt;
    image.width = width;
    image.height = height;
    return image;
}

std::optional<ImageBuffer> RawDecoding::jpeg(const tiff::Extent& stream) const {
    auto image = jpeg(stream, 0, 0);
    if (image) MetaDataReader::setJpegDimensions(FileType::Jpeg, *image);
    return image;
}

std::optional<ImageBuffer> RawDecoding::repairedJpeg(const tiff::Extent& stream) const {
    const ByteView bytes = data_.slice(stream.offset, stream.length);
    // The copy starts out filled with the marker prefix, and all but the first byte is then
    // written over, so 00 D8 FF becomes FF D8 FF.
    auto copy = bytes.empty() ? std::nullopt : allocateBytes(bytes.size(), jpeg::kMarkerPrefix);
    if (!copy) return std::nullopt;
    std::ranges::copy(bytes.from(1), copy->begin() + 1);

    ImageBuffer image(FileType::Jpeg);
    image.adoptData(std::move(*copy));
    MetaDataReader::setJpegDimensions(FileType::Jpeg, image);
    return image;
}

std::optional<ImageBuffer> RawDecoding::stripAsBmp(std::string_view group) const {
    const tiff::Extent pixels = strip(group);
    // A missing depth reads as 0 and passes; only a stated depth above 8 is refused.
    if (pixels.offset == 0 || number(group, "BitsPerSample") > 8) return std::nullopt;
    ImageBuffer image(FileType::Bmp);
    image.width = number(group, "ImageWidth");
    image.height = number(group, "ImageLength");
    if (!Decoder::stripToBmp(data_.slice(pixels.offset, pixels.length), image)) return std::nullopt;
    return image;
}

void RawDecoding::setFileSize(std::optional<uint64_t> size) {
    // A size of 5000 for 4096 bytes of data becomes 0. The result's old size is replaced even
    // then.
    found_.fileSize = size && *size <= data_.size() ? static_cast<uint32_t>(*size) : 0;
    result_.fileSize = found_.fileSize;
}

void RawDecoding::add(ImageList& list, std::optional<ImageBuffer> image) {
    if (!image) return;
    // The index is the place in the image's own list, so thumbnails and images are numbered
    // separately.
    image->index = static_cast<uint32_t>(list.size());
    list.push_back(std::move(*image));
}

void RawDecoding::addEmbeddedJpegs(DecodeFlags flags) {
    if (flags.has(DecodeThumbnails)) addThumbnail(embedded(0));
    if (flags.has(DecodePreview)) addImage(embedded(1));
}

void RawDecoding::addProperty(std::string name, std::string_view value) {
    found_.properties.push_back({std::move(name), std::string(value), PropertyType::Integer});
}

void RawDecoding::copyProperty(std::string name, std::string_view key) {
    if (const auto text = value(key)) addProperty(std::move(name), *text);
}

bool RawDecoding::addImageDimensions() {
    if (found_.images.empty()) return false;
    found_.properties.push_back(ImageProperty::integer("Width", found_.images.back().width));
    found_.properties.push_back(ImageProperty::integer("Height", found_.images.back().height));
    return true;
}

void RawDecoding::addGroupDimensions(std::string_view group) {
    copyProperty("Width", keyOf(group, "ImageWidth"));
    copyProperty("Height", keyOf(group, "ImageLength"));
}

void RawDecoding::addPhotoDimensions() {
    copyProperty("Width", "Exif.Photo.PixelXDimension");
    copyProperty("Height", "Exif.Photo.PixelYDimension");
}

void RawDecoding::addGroupProperties(std::string_view group, std::string_view fallbackGroup) {
    if (!addImageDimensions()) addGroupDimensions(group);
    copyProperty("BitsPerSample", keyOf(group, "BitsPerSample"));
    copyProperty("SamplesPerPixel", keyOf(group, "SamplesPerPixel"));
    // The recursion ends after one step, since the inner call has no fallback. A single property,
    // even one added earlier, prevents it.
    if (found_.properties.empty() && !fallbackGroup.empty()) addGroupProperties(fallbackGroup);
}

void RawDecoding::addColorSpace() {
    const auto space = value("Exif.Photo.ColorSpace");
    // A value other than 1 or 2, such as 65535, is called uncalibrated, while a missing entry adds
    // no property.
    if (space) addProperty("ColorSpace", space == "1" ? "sRGB" : space == "2" ? "Adobe RGB" : "Uncalibrated");
}

}  // namespace Reassembly
