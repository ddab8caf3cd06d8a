#pragma once

#include <optional>
#include <string>

#include "decoders/shared/Decoder.h"
#include "ui_driver/LoadedFile.h"

namespace Reassembly {

struct Resolution {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(Resolution, Resolution) = default;
};

/// How a preview is to be made. A picture that fits the size is handed out as it is, in its own format, unless `force`.
struct PreviewRequest {
    int32_t width = 0;
    int32_t height = 0;
    bool useFullImage = false;  ///< Pass over the thumbnail.
    bool keepAspect = false;    ///< Only the picture's longer side takes the size asked for.
    bool force = false;
    bool box128 = false;  ///< The shorter side becomes 128 pixels, whatever the size asked for.
};

/// Turns the records of one partition into what a user interface shows: sizes, dates, thumbnails and previews.
///
/// It keeps the bytes of one file and the last decode of them, until another file is asked for or the store replaces a
/// record. A query takes the id, layout and file type from `file`; the bytes and images that it returns are borrowed,
/// and valid until the next call. Without a stream or a store every query fails. For one thread at a time.
class RecoveredFileManager {
public:
    /// Both borrow their argument until it is replaced; null lets go of it.
    void setByteStream(io::FileLayoutToByteStream* stream, uint32_t clusterSize);
    void setPIM(PartitionInformationManager* store);

    /// The length that the file's own structure gives; failing that, the size carver's, or else the length of its
    /// data. 0 when it cannot be read: a guess would be saved as if it were the file.
    [[nodiscard]] uint64_t getRecoveredSize(const FileRecord& file);

    [[nodiscard]] bool hasMetaData(const FileRecord& file);
    /// The value of a key such as "Exif.Image.DateTime", which may be any bytes; empty when there is none.
    [[nodiscard]] std::string getMetaDataValue(const FileRecord& file, std::string_view key);

    [[nodiscard]] bool hasProperties(const FileRecord& file);
    [[nodiscard]] std::string getPropertyValue(const FileRecord& file, std::string_view name);
    /// Nothing when it is unknown, or a side is above 30,000 pixels.
    [[nodiscard]] std::optional<Resolution> getResolution(const FileRecord& file);

    [[nodiscard]] std::optional<ImageBuffer> getThumbnailImage(const FileRecord& file, int32_t index);
    /// The file itself, or the largest preview in a camera raw file. There is none at an index above 0.
    [[nodiscard]] std::optional<ImageBuffer> getFullImage(const FileRecord& file, int32_t index);

    /// These three give the bytes of an image file whose format is then `lastImageType`, or no bytes.
    [[nodiscard]] ByteView getStoredThumbnail(const FileRecord& file, int32_t index);
    [[nodiscard]] ByteView getImage(const FileRecord& file, int32_t index);
    [[nodiscard]] ByteView getScaledImage(const FileRecord& file, const PreviewRequest& request);
    [[nodiscard]] FileType lastImageType() const { return lastImageType_; }

    /// The two steps behind every query: load a file in place of the last one, and decode what is loaded.
    bool getDataArray(const io::FileLayout& layout, RecordId id);
    bool decodeAs(FileType type, DecodeFlags request);

    void releaseScaledImage() { scaled_.reset(); }
    void releaseData();

private:
    /// Makes `file` the one that is loaded. False when its bytes cannot be had.
    bool ensureData(const FileRecord& file);
    /// Makes `decoded_` a decode of `file` that answers `needed`: the last one, or else a new one of `request`.
    bool ensureDecoded(const FileRecord& file, DecodeFlag needed, DecodeFlags request);

    const PropertyList& metadataOf(const FileRecord& file);
    const PropertyList& propertiesOf(const FileRecord& file);
    ByteView handOut(const std::optional<ImageBuffer>& image);

    LoadedFile file_;
    std::optional<RecoveredFile> decoded_;  ///< May borrow the bytes of `file_`.
    DecodeFlags decodedFlags_;
    std::optional<ImageBuffer> scaled_;
    FileType lastImageType_ = FileType::Unknown;
};

}  // namespace Reassembly
