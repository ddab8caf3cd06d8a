/*
 * Locates TIFF structures by following the big-endian offsets and lengths of the file around them,
 * and returns views into that file without copying.
 */
#include "decoders/shared/EmbeddedTiff.h"

namespace Reassembly {

ByteView tiffInMrw(ByteView file) {
    constexpr uint64_t kBlockHeaderSize = 8;
    constexpr uint64_t kLengthAt = 4;
    for (uint64_t block = kBlockHeaderSize; file.has(block, kBlockHeaderSize);) {
        const uint32_t length = file.u32be(block + kLengthAt);
        if (file.matches(block, {"\0TTW", 4})) return file.from(block + kBlockHeaderSize, length);
        // Advances by at least 8, so the loop ends even on zero lengths. A block at 8 with length
        // 100 leads to 116.
        block += kBlockHeaderSize + length;
    }
    return {};
}

std::array<ByteView, 2> tiffsInRaf(ByteView file) {
    constexpr uint64_t kPreviewAt = 84;
    constexpr uint64_t kSensorDataAt = 100;
    /// The start of image, and the marker, length and name of the Exif segment.
    constexpr uint64_t kBeforeExif = 12;
    const auto partAt = [&](uint64_t field) { return file.from(file.u32be(field), file.u32be(field + 4)); };

    const ByteView sensorData = partAt(kSensorDataAt);
    // The explicit length is needed because the zero byte would otherwise end the text after "MM".
    const bool hasDirectories = sensorData.matches(0, "II*") || sensorData.matches(0, {"MM\0*", 4});
    return {partAt(kPreviewAt).from(kBeforeExif), hasDirectories ? sensorData : ByteView()};
}

}  // namespace Reassembly
