#pragma once

#include "support/TiffBuilder.h"

// Small camera raw and TIFF files, laid out as the cameras lay them out. Their sensor data are `sensorBytes` of noise
// from `seed`, and are their largest part: ask for 8000 bytes or more. Their JPEGs and thumbnails are those below.

namespace Reassembly::test {

inline constexpr size_t kSensorBytes = 30'000;
/// In every TIFF-based file, as DateTime and DateTimeOriginal.
inline constexpr std::string_view kRawDate = "2011:05:17 09:30:00";

/// A grey baseline JPEG, filled up to `size` bytes (at most 65,000) with a comment. Needs no outside tool.
[[nodiscard]] Bytes flatJpeg(uint16_t width, uint16_t height, size_t size);

[[nodiscard]] Bytes rawThumbnail();     ///< A JPEG of 160 x 120, 900 bytes.
[[nodiscard]] Bytes rawPreview();       ///< A JPEG of 640 x 480, 5000 bytes.
[[nodiscard]] Bytes rawRgbThumbnail();  ///< 15 x 10 pixels of R, G, B.
/// Noise between the two markers of a JPEG stream, which is what losslessly coded data look like from outside.
[[nodiscard]] Bytes codedNoise(size_t size, uint64_t seed = 1);

/// The fields that describe a picture, without those that point at its data.
[[nodiscard]] TiffDirectory imageFields(uint32_t width, uint32_t height, std::vector<uint32_t> bitsPerSample,
                                        uint32_t compression, TiffDirectory more = {});

/// An uncompressed RGB picture whose pixels are `noise(width * height * 3, seed)`, in strips of 16 rows.
[[nodiscard]] Bytes tiffFile(uint32_t width = 101, uint32_t height = 90, const TiffOptions& options = {},
                             uint64_t seed = 1);

[[nodiscard]] Bytes nefFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
/// From a Canon camera, with its sensor data in two coded tiles.
[[nodiscard]] Bytes dngFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
[[nodiscard]] Bytes cr2File(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
[[nodiscard]] Bytes orfFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
/// Also serves as an SR2.
[[nodiscard]] Bytes arwFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
[[nodiscard]] Bytes erfFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
[[nodiscard]] Bytes mrwFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
[[nodiscard]] Bytes rafFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1);
/// Without the thumbnail its root directory has three entries, not four.
[[nodiscard]] Bytes crwFile(size_t sensorBytes = kSensorBytes, uint64_t seed = 1, bool withThumbnail = true);

}  // namespace Reassembly::test
