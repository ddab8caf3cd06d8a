/*
 * Answers queries about a recovered file in two stages that are filled on demand: ensureData puts
 * the file's bytes in `file_`, and ensureDecoded keeps one decode of them in `decoded_`. A query
 * that finds both usable neither reads nor decodes again. Preview pictures come from the decoded
 * thumbnails or from the file itself, and a scaled one is kept in `scaled_`. Because a decode may
 * borrow the loaded bytes, it is dropped before they are released or replaced. The functions that
 * return bytes finish in handOut, which sets the matching format.
 */
#include "ui_driver/RecoveredFileManager.h"

#include <cstdlib>
#include <new>

#include "decoders/DecoderFactory.h"
#include "decoders/bmp_model/DecoderBmp.h"
#include "decoders/png_model/PngModel.h"
#include "decoders/shared/BmpUtils.h"
#include "decoders/shared/ImageScaler.h"
#include "decoders/shared/MetaDataReader.h"
#include "disk/CorvaneTools.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr int64_t kLongestSide = 30'000;
constexpr uint32_t kBoxSide = 128;

// It lives as long as the program, so metadataOf and propertiesOf can return a reference even when
// there is no decode.
const PropertyList kNoEntries;

bool isCameraRaw(FileType type) {
    // The range test depends on the order of the enumerators: a type inserted between Crw and Sr2
    // counts as camera raw from then on.
    return (type >= FileType::Crw && type <= FileType::Sr2) || type == FileType::Erf;
}

/// The header fields of the two formats whose properties no decoder reads.
PropertyList readProperties(FileType type, ByteView data) {
    // The length is tested before the fields are read. The cast to a signed number keeps a
    // top-down height negative: 0xFFFFFD80 becomes -640, which getResolution reports as 640.
    if (type == FileType::Bmp && data.matches(0, "BM") && data.size() >= BmpUtils::kHeaderSize) {
        return {ImageProperty::integer("Width", static_cast<int32_t>(data.u32le(BmpUtils::kWidthAt))),
                ImageProperty::integer("Height", static_cast<int32_t>(data.u32le(BmpUtils::kHeightAt))),
                ImageProperty::integer("Depth", data.u16le(BmpUtils::kBitsPerPixelAt))};
    }
    if (type == FileType::Gif && data.size() > 10 && (data.matches(2, "F87a") || data.matches(2, "F89a"))) {
        return {ImageProperty::integer("Width", data.u16le(6)), ImageProperty::integer("Height", data.u16le(8))};
    }
    return {};
}

// The handler covers the whole body, so running out of memory in a decoder gives no result.
// Exceptions of other kinds pass through to the caller.
std::optional<RecoveredFile> decode(const LoadedFile& file, FileType type, DecodeFlags request) try {
    RecoveredFile result(type);
    // The shortcut applies only when properties alone are requested; a request that combines them
    // with other flags goes to the decoder.
    if (request == DecodeProperties && (type == FileType::Bmp || type == FileType::Gif)) {
        result.properties = readProperties(type, file.bytes());
        if (result.properties.empty()) return std::nullopt;
    } else {
        const auto decoder = makeDecoder(type);
        if (!decoder || !decoder->decode(file.bytes(), request, result, file.clusterSize())) return std::nullopt;
    }
    return result;
} catch (const std::bad_alloc&) {
    diagnose("_ERROR_ RecoveredFile is NULL");
    return std::nullopt;
}

/// The file itself as an image, with its size where the format is one that can be scaled.
std::optional<ImageBuffer> imageOver(ByteView data, FileType type) {
    ImageBuffer image(type);
    if (!image.setData(data)) return std::nullopt;
    if (type == FileType::Jpeg) MetaDataReader::setJpegDimensions(type, image);
    if (type == FileType::Bmp) BmpUtils::ReadHeader(image);
    if (type == FileType::Png) {
        const auto header = PngModel::getHeader(data);
        // Of the three formats measured here, only a PNG is turned down when its header cannot be
        // read.
        if (!header) {
            diagnose("ui_driver\\RecoveredFileManager:816: Error within PngModel::getHeader()");
            return std::nullopt;
        }
        image.width = header->width;
        image.height = header->height;
    }
    return image;
}

/// A side of 0 is left to the scaler, which keeps the proportions.
ImageScaler::Size targetOf(const PreviewRequest& request, const ImageBuffer& image) {
    using Size = ImageScaler::Size;
    const bool upright = image.width < image.height;
    // A 640x480 picture is not upright, so the box gives {0, 128} and a width of about 170
    // follows. With keepAspect and 200x150 asked for, the same picture gives {200, 0}. A square
    // counts as not upright.
    if (request.box128) return upright ? Size{kBoxSide, 0} : Size{0, kBoxSide};
    const Size asked{static_cast<uint32_t>(request.width), static_cast<uint32_t>(request.height)};
    if (!request.keepAspect) return asked;
    return upright ? Size{0, asked.height} : Size{asked.width, 0};
}

std::optional<ImageBuffer> scale(const ImageBuffer& image, const PreviewRequest& request) {
    const ImageScaler::Size size{image.width, image.height};
    // The limit applies to the source picture, however small the target is.
    if (size.pixels() > ImageScaler::kMostPixels) {
        diagnose("_ERROR_ Image to large to scale: ", size.pixels(), " pixels");
        return std::nullopt;
    }
    ImageBuffer scaled(FileType::Bmp);
    if (!ImageScaler::scale(image, targetOf(request, image), scaled)) return std::nullopt;
    return scaled;
}

}  // namespace

void RecoveredFileManager::setByteStream(io::FileLayoutToByteStream* stream, uint32_t clusterSize) {
    // `holds` compares the id and the store's revision but not the stream, so bytes from the old
    // stream would otherwise pass as current.
    releaseData();
    file_.setByteStream(stream, clusterSize);
}

void RecoveredFileManager::setPIM(PartitionInformationManager* store) {
    // Another store may happen to have the same revision number, so the loaded bytes cannot be
    // kept across the change.
    releaseData();
    file_.setPIM(store);
}

uint64_t RecoveredFileManager::getRecoveredSize(const FileRecord& file) {
    if (!ensureData(file)) {
        const int64_t inClusters = CorvaneTools::countLayoutBytes(file.layout, file_.clusterSize());
        // A file above the loading limit still has a known length in clusters, and that is
        // returned. Other files that fail to load give 0.
        return inClusters > io::kLargestLoadedFile ? inClusters : 0;
    }

    const ByteView data = file_.bytes();
    uint64_t size = 0;
    if (file.fileType == FileType::Bmp) {
        size = checkBmpHeader(data).value_or(0);
    } else if (ensureDecoded(file, DecodeFileSize, {DecodeFileSize, DecodeMetadata, DecodeThumbnails})) {
        size = decoded_->fileSize;
    }
    // The decoders of most TIFF-based formats give no size, but the size carver has worked one out.
    if (size == 0 && file.state == RecordState::SizeCarved) size = file.size;
    // With 40960 bytes loaded, a size of 38512 is returned as it is, while 0 or 50000 gives 40960.
    // A negative carved size becomes huge when unsigned and ends the same way.
    return size != 0 && size <= data.size() ? size : data.size();
}

bool RecoveredFileManager::hasMetaData(const FileRecord& file) {
    return !metadataOf(file).empty();
}

std::string RecoveredFileManager::getMetaDataValue(const FileRecord& file, std::string_view key) {
    return std::string(Decoder::findPropertyValue(metadataOf(file), key).value_or(""));
}

bool RecoveredFileManager::hasProperties(const FileRecord& file) {
    return !propertiesOf(file).empty();
}

std::string RecoveredFileManager::getPropertyValue(const FileRecord& file, std::string_view name) {
    return std::string(Decoder::findPropertyValue(propertiesOf(file), name).value_or(""));
}

std::optional<Resolution> RecoveredFileManager::getResolution(const FileRecord& file) {
    const PropertyList& properties = propertiesOf(file);
    const int64_t width = Decoder::findPropertyNumber(properties, "Width");
    const int64_t height = Decoder::findPropertyNumber(properties, "Height");
    // A BMP whose rows run from the top has a negative height.
    if (properties.empty() || width < 0 || width > kLongestSide || height < -kLongestSide || height > kLongestSide) {
        return std::nullopt;
    }
    return Resolution{static_cast<int32_t>(width), static_cast<int32_t>(std::abs(height))};
}

std::optional<ImageBuffer> RecoveredFileManager::getThumbnailImage(const FileRecord& file, int32_t index) {
    if (!ensureData(file)) return std::nullopt;
    if (!ensureDecoded(file, DecodeThumbnails, {DecodeMetadata, DecodeThumbnails})) {
        diagnose("_ERROR_ recovered file is null (gid in RFM)");
        return std::nullopt;
    }
    const ImageList& thumbnails = decoded_->thumbnails;
    const auto position = static_cast<size_t>(index);
    // A negative index becomes a huge position and finds nothing. With three thumbnails, index 3
    // returns nothing silently, so a caller can count up to the first empty result; index 4 also
    // leaves a message.
    if (position < thumbnails.size()) return thumbnails[position];
    if (!thumbnails.empty() && position > thumbnails.size()) {
        diagnose("_ERROR_ ImageContainer size is less than index (GI in RFM)");
    }
    return std::nullopt;
}

std::optional<ImageBuffer> RecoveredFileManager::getFullImage(const FileRecord& file, int32_t index) {
    if (!ensureData(file) || index > 0) return std::nullopt;
    if (!isCameraRaw(file.fileType)) return imageOver(file_.bytes(), file.fileType);
    // A new decode here holds previews only, so a later metadata query has to decode again. Taking
    // the last image relies on the decoder putting the largest one there.
    if (!ensureDecoded(file, DecodePreview, DecodePreview) || decoded_->images.empty()) return std::nullopt;
    return decoded_->images.back();
}

ByteView RecoveredFileManager::getStoredThumbnail(const FileRecord& file, int32_t index) {
    return handOut(getThumbnailImage(file, index));
}

ByteView RecoveredFileManager::getImage(const FileRecord& file, int32_t index) {
    const auto image = getFullImage(file, index);
    if (!image && file.layout.empty()) diagnose("_INFO_ Empty FileLayout @ id = ", file.id);
    if (!image && !file.layout.empty()) diagnose("_INFO_ No stored image found for ", file.layout.front().first());
    return handOut(image);
}

ByteView RecoveredFileManager::getScaledImage(const FileRecord& file, const PreviewRequest& request) {
    releaseScaledImage();
    if (file.fileType == FileType::Gif) return handOut(std::nullopt);

    auto image = request.useFullImage ? std::nullopt : getThumbnailImage(file, 0);
    if (!image) image = getFullImage(file, 0);
    if (!image) {
        diagnose("_ERROR_ Full image not retrieved");
        return handOut(std::nullopt);
    }
    // A 160x120 thumbnail fits a request for 200x150 and is returned unscaled. This test comes
    // before the box is considered, so without `force` a picture that fits is not brought to 128
    // pixels either.
    const bool fits =
        std::cmp_less_equal(image->width, request.width) && std::cmp_less_equal(image->height, request.height);
    if (fits && !request.force) return handOut(image);
    // The result goes into the member first because the returned view borrows its bytes.
    scaled_ = scale(*image, request);
    return handOut(scaled_);
}

void RecoveredFileManager::releaseData() {
    releaseScaledImage();
    decoded_.reset();
    file_.release();
}

bool RecoveredFileManager::getDataArray(const io::FileLayout& layout, RecordId id) {
    releaseData();
    return file_.load(layout, id);
}

bool RecoveredFileManager::decodeAs(FileType type, DecodeFlags request) {
    // The old decode is freed before the new one is built, so both need not be in memory together.
    // If decoding fails nothing stays, and the next query tries again.
    decoded_.reset();
    decoded_ = decode(file_, type, request);
    decodedFlags_ = request;
    return decoded_.has_value();
}

bool RecoveredFileManager::ensureData(const FileRecord& file) {
    return file_.holds(file.id) || getDataArray(file.layout, file.id);
}

bool RecoveredFileManager::ensureDecoded(const FileRecord& file, DecodeFlag needed, DecodeFlags request) {
    // This has to come first: loading another file clears `decoded_`, so a decode that is still
    // there belongs to these bytes.
    if (!ensureData(file)) return false;
    // The type is compared as well, since decodeAs can have decoded the same bytes as another
    // format.
    const bool isAnswered = decoded_ && decoded_->fileType == file.fileType && decodedFlags_.has(needed);
    return isAnswered || decodeAs(file.fileType, request);
}

const PropertyList& RecoveredFileManager::metadataOf(const FileRecord& file) {
    return ensureDecoded(file, DecodeMetadata, {DecodeMetadata, DecodeThumbnails}) ? decoded_->metadata : kNoEntries;
}

const PropertyList& RecoveredFileManager::propertiesOf(const FileRecord& file) {
    return ensureDecoded(file, DecodeProperties, DecodeProperties) ? decoded_->properties : kNoEntries;
}

ByteView RecoveredFileManager::handOut(const std::optional<ImageBuffer>& image) {
    const ByteView bytes = image ? image->bytes() : ByteView();
    if (image && bytes.empty()) diagnose("_ERROR_ size of image object bytestream is 0 (gid in RFM)");
    // The format is reset when there are no bytes, so it does not go on describing an earlier
    // picture.
    lastImageType_ = bytes.empty() ? FileType::Unknown : image->type;
    return bytes;
}

}  // namespace Reassembly
