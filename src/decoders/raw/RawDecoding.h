#pragma once

#include "decoders/raw/tiff/Directory.h"
#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// The work of one raw decoder's `decode` call: it gathers entries, properties and images, and hands them over at the
/// end. No raw decoder develops the sensor data; the images are those that the camera embedded.
///
/// A `group` is Exiv2's name for a directory: "Image", "Thumbnail", "SubImage1" and so on.
class RawDecoding {
public:
    /// The requests that most formats need the metadata for.
    static constexpr DecodeFlags kAllButSize{DecodeMetadata, DecodeThumbnails, DecodeProperties, DecodePreview};
    /// The same for a format whose preview is found without.
    static constexpr DecodeFlags kAllButSizeAndPreview{DecodeMetadata, DecodeThumbnails, DecodeProperties};
    /// The requests that need the preview, where "Width" and "Height" are to be the preview's.
    static constexpr DecodeFlags kPreviewOrProperties{DecodePreview, DecodeProperties};

    /// Reads the metadata when `readMetadata` is set. Borrows `data` and `result`.
    RawDecoding(ByteView data, RecoveredFile& result, bool readMetadata);

    /// Hands everything to the result. True when there was anything, or a size.
    [[nodiscard]] bool finish();

    // ---- The metadata

    [[nodiscard]] std::optional<std::string_view> value(std::string_view key) const;
    /// The first value of an entry; 0 when there is none, or when it is no 32-bit number.
    [[nodiscard]] uint32_t number(std::string_view key) const;
    [[nodiscard]] uint32_t number(std::string_view group, std::string_view tag) const;
    /// The first strip of a group; both fields are 0 when it has none.
    [[nodiscard]] tiff::Extent strip(std::string_view group) const;

    /// The JPEGs that the metadata reader found.
    [[nodiscard]] const ImageList& embedded() const { return embedded_; }
    [[nodiscard]] std::optional<ImageBuffer> embedded(size_t index) const;

    // ---- Making images. Each gives nothing for bytes that are not within the file.

    /// Borrows the stream, whose dimensions are known.
    [[nodiscard]] std::optional<ImageBuffer> jpeg(const tiff::Extent& stream, uint32_t width, uint32_t height) const;
    /// Borrows the stream, and reads the dimensions from it.
    [[nodiscard]] std::optional<ImageBuffer> jpeg(const tiff::Extent& stream) const;
    /// A copy of a stream whose first byte the camera has overwritten, with the FF put back.
    [[nodiscard]] std::optional<ImageBuffer> repairedJpeg(const tiff::Extent& stream) const;
    /// A BMP of a group's first strip, taken to be the whole picture in 8-bit RGB.
    [[nodiscard]] std::optional<ImageBuffer> stripAsBmp(std::string_view group) const;

    // ---- The findings

    /// Sets 0 when there is no size, or when it exceeds the data.
    void setFileSize(std::optional<uint64_t> size);
    void addThumbnail(std::optional<ImageBuffer> image) { add(found_.thumbnails, std::move(image)); }
    void addImage(std::optional<ImageBuffer> image) { add(found_.images, std::move(image)); }
    /// What most formats do: the first embedded JPEG is the thumbnail, the second the preview.
    void addEmbeddedJpegs(DecodeFlags flags);

    void addProperty(std::string name, std::string_view value);
    /// Adds the value of the entry `key` as a property, unless there is none.
    void copyProperty(std::string name, std::string_view key);
    /// "Width" and "Height" of the last image. False when there is no image.
    bool addImageDimensions();
    /// "Width" and "Height" from the entries of a group, or of the Exif directory.
    void addGroupDimensions(std::string_view group);
    void addPhotoDimensions();
    /// The dimensions of the last image or else of the group, and the group's bits and samples. When that gives
    /// nothing at all, the same of `fallbackGroup`.
    void addGroupProperties(std::string_view group, std::string_view fallbackGroup = {});
    void addColorSpace();

private:
    static void add(ImageList& list, std::optional<ImageBuffer> image);

    ByteView data_;
    RecoveredFile& result_;
    RecoveredFile found_;
    ImageList embedded_;
};

}  // namespace Reassembly
