#pragma once

#include <optional>

#include "io/FileLayout.h"
#include "io/InputStream.h"

namespace Reassembly::io {

/// No more than this of one file is ever held in memory.
inline constexpr int64_t kLargestLoadedFile = 512 << 20;

/// Where a partition's blocks lie on the medium.
struct BlockGeometry {
    int32_t blockSize = 0;
    int64_t byteOffset = 0;  ///< Where `firstBlock` begins.
    int64_t diskEnd = 0;     ///< The sum of the sizes of the disk's partitions.
    int32_t firstBlock = 0;
};

/// Reads the bytes of a file by its layout. Borrows the stream, which must outlive it.
class FileLayoutToByteStream {
public:
    FileLayoutToByteStream(const BlockGeometry& geometry, InputStream& stream) : geometry_(geometry), stream_(stream) {}

    /// Opens the stream unless it is open, as it usually is.
    bool open(const std::u16string& path);
    [[nodiscard]] bool is_open() const { return stream_.is_open(); }
    [[nodiscard]] const BlockGeometry& geometry() const { return geometry_; }

    /// Fills `buffer` with the file's bytes from `fileOffset` on. True only when every byte was delivered. A range
    /// before the partition's first block is a marker and not data: reading one fails.
    [[nodiscard]] bool random_read(std::span<uint8_t> buffer, const FileLayout& layout, int64_t fileOffset = 0);
    /// Like `random_read`, but a file that the end of the medium cuts off, as on an image that was cut short or ends
    /// in an incomplete sector, is read as far as the medium goes. Gives the number of bytes delivered, fewer than the
    /// buffer holds only there, or nothing when a read failed or the layout holds fewer bytes than asked for.
    [[nodiscard]] std::optional<int64_t> readToEnd(std::span<uint8_t> buffer, const FileLayout& layout,
                                                   int64_t fileOffset = 0);

private:
    std::optional<int64_t> readPiece(std::span<uint8_t> buffer, int64_t position);

    BlockGeometry geometry_;
    InputStream& stream_;
};

}  // namespace Reassembly::io
