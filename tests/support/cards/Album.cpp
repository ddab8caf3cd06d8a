#include "support/cards/Album.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <stdexcept>

#include "support/Photos.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int kFullScale = 8;
constexpr int kLargestScale = 16;
constexpr int kWidestPhoto = 4000;
constexpr int kMostAttempts = 40;
constexpr size_t kRestartEvery = 4;

/// How one photo is made from its source.
struct Recipe {
    int eighths;
    int percent;  ///< Of the source's width and height.
    int quality;
};

Crop randomCrop(PhotoSize source, const Recipe& recipe, Dice& dice) {
    const int width = source.width * recipe.eighths / kFullScale;
    const int height = source.height * recipe.eighths / kFullScale;
    Crop crop{.width = std::min(width * recipe.percent / 100, kWidestPhoto),
              .height = std::min(height * recipe.percent / 100, kWidestPhoto)};
    crop.left = dice.between(0, width - crop.width);
    crop.top = dice.between(0, height - crop.height);
    return crop;
}

/// Steers the recipe towards a file that is `factor` times as large.
void resize(Recipe& recipe, double factor) {
    const double side = std::sqrt(factor);
    if (factor < 1) {
        recipe.percent = std::max(1, static_cast<int>(recipe.percent * side));
    } else {
        recipe.eighths = std::min(kLargestScale, static_cast<int>(std::ceil(recipe.eighths * side)));
        recipe.percent = std::min(95, recipe.percent + 5);
        recipe.quality = std::min(98, recipe.quality + 2);
    }
}

Bytes makePhoto(const std::filesystem::path& source, const AlbumSpec& spec, bool restarts, Dice dice) {
    constexpr const char* kSamplings[] = {"2x1", "2x1", "2x2", "2x2", "1x1"};
    constexpr const char* kRestartIntervals[] = {"1", "4B", "64B"};
    const PhotoSize size = sizeOfPhoto(source);
    Recipe recipe{.eighths = dice.between(6, size.width > kWidestPhoto / 2 + 1000 ? kFullScale : 12),
                  .percent = dice.between(60, 95),
                  .quality = dice.between(85, 98)};
    std::string options = concatenate("-sample ", dice.pick(kSamplings));
    if (restarts) options += concatenate(" -restart ", dice.pick(kRestartIntervals));

    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const Bytes pixels = cropPhoto(source, randomCrop(size, recipe, dice), recipe.eighths);
        Bytes photo = encodeJpeg(pixels, concatenate(options, " -baseline -quality ", recipe.quality));
        if (spec.smallest <= photo.size() && photo.size() <= spec.largest) return photo;
        const double wanted = photo.size() < spec.smallest ? 1.2 * spec.smallest : 0.8 * spec.largest;
        resize(recipe, wanted / static_cast<double>(photo.size()));
    }
    throw std::runtime_error("cannot make a photo of that size from " + source.string());
}

}  // namespace

Album makeAlbum(const std::vector<std::filesystem::path>& sources, const AlbumSpec& spec) {
    Dice dice(spec.seed);
    Album album;
    for (size_t i = 0; i < spec.count; ++i) {
        const bool restarts = i % kRestartEvery == kRestartEvery - 1;
        album.push_back(makePhoto(sources[i % sources.size()], spec, restarts, Dice(dice.seed())));
    }
    return album;
}

Album readAlbum(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder), {});
    std::ranges::sort(files);
    Album album;
    for (const auto& file : files) album.push_back(readFile(file));
    return album;
}

void writeAlbum(const std::filesystem::path& folder, const Album& album) {
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < album.size(); ++i) {
        writeFile(folder / concatenate("photo", std::setw(5), std::setfill('0'), i, ".jpg"), album[i]);
    }
}

}  // namespace Reassembly::test
