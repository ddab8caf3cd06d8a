#pragma once

#include "decoders/raw/tiff/Reader.h"

namespace Reassembly::tiff {

/// How far into a file its directories, and all that they point at, reach. A file's length is worked out from this.
class Survey {
public:
    /// What one directory says about its image.
    struct Image {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bitsPerSample = 0;
        uint32_t compression = 0;
        /// From the first byte of its strips, tiles or JPEG stream to the last. Nothing when it has none, or when its
        /// offsets and byte counts do not pair up.
        std::optional<Extent> data;
    };

    /// Walks the chain and its sub-directories, nine at most, and stops at the first fault.
    explicit Survey(const Reader& reader);

    /// One for each directory that was read whole. Sub-directories come before their parent.
    [[nodiscard]] const std::vector<Image>& images() const { return images_; }
    /// There was a directory, and no fault.
    [[nodiscard]] bool succeeded() const { return status_ == Status::Ok && !images_.empty(); }
    /// A directory or a value lies where there are no bytes to read.
    [[nodiscard]] bool isCutShort() const { return status_ == Status::Missing || passedOverMissing_; }

    /// The end of the furthest directory, value of a well-known tag, or image data.
    [[nodiscard]] uint64_t end() const;

private:
    Status walkIfdChain();
    Status walkIfd(const Directory& directory);
    Status visit(const Directory& directory, const Entry& entry);
    Directory measureMetadata(const Directory& parent, Tag pointerTag);
    Status addImage(const Directory& directory);
    void reach(uint64_t end) { knownEnd_ = std::max(knownEnd_, end); }

    Reader reader_;
    std::vector<Image> images_;
    int walks_ = 0;
    uint64_t knownEnd_ = 0;           ///< Without the image data.
    bool passedOverMissing_ = false;  ///< Something was not there that the walk could do without.
    Status status_ = Status::Ok;
};

}  // namespace Reassembly::tiff
