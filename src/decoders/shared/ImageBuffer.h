#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "utils/ByteView.h"
#include "utils/FileType.h"

namespace Reassembly {

/// No memory is set aside for a picture of this many pixels or more, whatever its header claims.
inline constexpr uint64_t kPixelLimit = 200'000'000;

[[nodiscard]] constexpr bool isWithinPixelLimit(uint32_t width, uint32_t height) {
    return uint64_t{width} * height < kPixelLimit;
}

/// `size` bytes of `fill`, or nothing when there is no memory for them.
[[nodiscard]] std::optional<std::vector<uint8_t>> allocateBytes(uint64_t size, uint8_t fill = 0);

/// The form of the pixels that a decoder is to write into an `ImageBuffer`.
enum class PixelKind : int32_t {
    Gray = 0,   ///< One byte a pixel, rows from the top, no padding.
    Rgb = 1,    ///< R, G, B, rows from the top, no padding.
    YCbCr = 2,  ///< Y, Cb, Cr, rows from the top, no padding.
    Bmp = 3,    ///< A 24-bit BMP file.
};

/// An image: a whole JPEG, PNG, TIFF or BMP file, or bare pixels.
///
/// Its bytes are either borrowed, and must then outlive the buffer and its copies, or owned by the buffer and its
/// copies together. Copying a buffer never copies the bytes.
class ImageBuffer {
public:
    enum class Storage { Borrow, Copy };

    explicit ImageBuffer(FileType type, size_t index = 0, PixelKind kind = PixelKind::Bmp)
        : type(type), kind(kind), index(static_cast<uint32_t>(index)) {}

    /// False, and nothing changes, for no bytes, or when there is no memory for a copy.
    [[nodiscard]] bool setData(ByteView bytes, Storage storage = Storage::Borrow);
    /// Takes over bytes that were made for this buffer. False, and nothing changes, when there are none.
    bool adoptData(std::vector<uint8_t> bytes);
    /// Lets go of the bytes and forgets the dimensions. Copies of the buffer keep theirs.
    void freeData();

    [[nodiscard]] ByteView bytes() const { return data_; }
    [[nodiscard]] size_t size() const { return data_.size(); }
    [[nodiscard]] bool ownsData() const { return ownedData_ != nullptr; }

    FileType type;
    PixelKind kind;
    uint32_t index;  ///< Its place in the list that it was made for.
    /// Each is 0 until it is known.
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t bitsPerPixel = 0;

private:
    ByteView data_;
    std::shared_ptr<const std::vector<uint8_t>> ownedData_;
};

using ImageList = std::vector<ImageBuffer>;

}  // namespace Reassembly
