/*
 * Names installed photographs by fixed paths and turns them into PPM pixels with djpeg, so that
 * crops can be cut in memory and encoded again with cjpeg. cropPhoto decodes the whole picture and
 * leaves the cutting to cropPpm, which reads the dimensions through sizeOfPpm.
 */
#include "support/Photos.h"

#include <stdexcept>

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

const std::filesystem::path kNature = "/usr/share/backgrounds/mate/nature";
const std::filesystem::path kSamples = "/usr/share/forensics-samples/original-files";

constexpr size_t kPixelBytes = 3;

}  // namespace

std::vector<std::filesystem::path> measuringPhotos() {
    return {kNature / "Aqua.jpg",
            kNature / "Blinds.jpg",
            kNature / "FreshFlower.jpg",
            kNature / "GreenMeadow.jpg",
            kNature / "Storm.jpg",
            kNature / "TwoWings.jpg",
            kSamples / "pic1/IMG-20191006-WA0002.jpg",
            kSamples / "pic2/IMG_20191224_234846.jpg",
            kSamples / "pic2/IMG_20200124_231153.jpg"};
}

std::vector<std::filesystem::path> scoringPhotos() {
    return {kNature / "Dune.jpg",
            kNature / "Garden.jpg",
            kNature / "LadyBird.jpg",
            kNature / "RainDrops.jpg",
            kNature / "Wood.jpg",
            kNature / "YellowFlower.jpg",
            kSamples / "pic1/IMG_1054.JPG",
            kSamples / "pic1/IMG_20200827_231612.jpg",
            kSamples / "pic2/IMG_20200608_111614.jpg"};
}

PhotoSize sizeOfPpm(ByteView ppm) {
    // The dimensions stand at the very start: "P6\n4000 3000\n255\n" takes 17 bytes.
    std::istringstream header(std::string(ppm.from(0, 32).text()));
    std::string magic;
    PhotoSize size;
    header >> magic >> size.width >> size.height;
    return size;
}

PhotoSize sizeOfPhoto(const std::filesystem::path& photo) {
    return sizeOfPpm(run(concatenate("djpeg -rgb ", shellWord(photo), " | head -c 32")));
}

Bytes cropPhoto(const std::filesystem::path& photo, const Crop& crop, int eighths) {
    // `-rgb` gives three bytes per pixel for grey photos too, as cropPpm expects. The crop counts
    // in scaled pixels: at 4 eighths, 4000 x 3000 becomes 2000 x 1500.
    const Bytes whole = run(concatenate("djpeg -rgb -scale ", eighths, "/8 ", shellWord(photo)));
    const Bytes part = cropPpm(whole, crop);
    if (part.empty()) throw std::out_of_range("the crop does not fit in " + photo.string());
    return part;
}

Bytes cropPpm(ByteView ppm, const Crop& crop) {
    const auto [width, height] = sizeOfPpm(ppm);
    if (crop.left + crop.width > width || crop.top + crop.height > height) return {};

    const size_t stride = width * kPixelBytes;
    // Counted from the end, so the header's length need not be known, but nothing may follow the
    // pixels.
    const ByteView pixels = ppm.from(ppm.size() - stride * height);
    Bytes part = bytesOf(concatenate("P6\n", crop.width, ' ', crop.height, "\n255\n"));
    for (int y = crop.top; y < crop.top + crop.height; ++y) {
        // In a picture 100 pixels wide, row 2 of a crop with `left` 10 starts at 2 * 300 + 10 * 3
        // = 630.
        append(part, pixels.slice(y * stride + crop.left * kPixelBytes, crop.width * kPixelBytes));
    }
    return part;
}

Bytes encodeJpeg(ByteView ppm, const std::string& options) {
    return run("cjpeg " + options, ppm);
}

}  // namespace Reassembly::test
