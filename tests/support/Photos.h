#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/Bytes.h"

// Real photographs from Debian's packages, split once: recovery is never scored on a photo that the tables and
// thresholds in data/ were measured on.

namespace Reassembly::test {

/// For measuring the data files, and for nothing that is scored.
[[nodiscard]] std::vector<std::filesystem::path> measuringPhotos();
/// For tests and the benchmark.
[[nodiscard]] std::vector<std::filesystem::path> scoringPhotos();

struct PhotoSize {
    int width = 0;
    int height = 0;
};

/// In pixels.
[[nodiscard]] PhotoSize sizeOfPhoto(const std::filesystem::path& photo);

struct Crop {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

/// A part of a JPEG photograph as a PPM file, decoded by djpeg after scaling by `eighths` / 8 (1 to 16).
[[nodiscard]] Bytes cropPhoto(const std::filesystem::path& photo, const Crop& crop, int eighths = 8);

/// A part of a PPM file such as djpeg writes; empty when the crop does not fit.
[[nodiscard]] Bytes cropPpm(ByteView ppm, const Crop& crop);
[[nodiscard]] PhotoSize sizeOfPpm(ByteView ppm);

/// What cjpeg makes of a PPM file with the given options.
[[nodiscard]] Bytes encodeJpeg(ByteView ppm, const std::string& options = "-quality 90");

}  // namespace Reassembly::test
