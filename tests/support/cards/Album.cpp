/*
 * Makes JPEG photos by piping crops of source photos through djpeg and cjpeg, and keeps albums in
 * folders. makeAlbum draws a seed for each photo on the calling thread and hands it to a task, so
 * the outcome does not hang on how the threads are scheduled. Within a task a random Shot is
 * developed, measured and resized until the size of the file fits the recipe. The results are
 * collected in the order in which the tasks were started.
 */
#include "support/cards/Album.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <iomanip>
#include <stdexcept>

#include "support/Photos.h"
#include "support/Shell.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int kFullScale = 8;
constexpr int kLargestScale = 16;
constexpr int kLongestSide = 4000;
constexpr size_t kRestartEvery = 4;
/// So many attempts aim at the size that was drawn; the later ones settle for any in the range.
constexpr int kAimedAttempts = 3;
constexpr int kMostAttempts = 40;
constexpr size_t kMadeAtOnce = 8;

/// How one photo is made from its source.
struct Shot {
    int eighths;
    int percent;  ///< Of the source's width and height.
    int quality;
    std::string options;

    /// Steers towards a file that is `factor` times as large.
    void resize(double factor) {
        // File size grows roughly with the area, so a side changes by the square root: a factor of
        // 0.25 takes percent from 80 to 40.
        const double side = std::sqrt(factor);
        if (factor < 1) {
            percent = std::max(1, static_cast<int>(percent * side));
        } else {
            // Growth is shared among scale, crop and quality, as a crop cannot exceed its source.
            // Rounding up gives at least one more eighth whenever the factor is above 1, up to the
            // limit: a factor of 4 turns 6 eighths into 9.
            eighths = std::min(kLargestScale, static_cast<int>(std::ceil(eighths * std::sqrt(side))));
            percent = std::min(95, percent + 10);
            quality = std::min(98, quality + static_cast<int>(2 * factor));
        }
    }
};

Shot randomShot(bool restarts, Dice& dice) {
    constexpr const char* kSamplings[] = {"2x1", "2x1", "2x2", "2x2", "1x1"};
    constexpr const char* kRestartIntervals[] = {"1", "4B", "64B"};
    Shot shot{.eighths = dice.between(4, kFullScale),
              .percent = dice.between(60, 95),
              .quality = dice.between(80, 97),
              .options = concatenate("-baseline -sample ", dice.pick(kSamplings))};
    if (restarts) shot.options += concatenate(" -restart ", dice.pick(kRestartIntervals));
    return shot;
}

/// One side of the crop: its length and where it begins.
std::pair<int, int> randomSpan(int sourcePixels, const Shot& shot, Dice& dice) {
    // A side of 6000 pixels at 4 eighths gives 3000; 80 percent of that is 2400, which leaves 0 to
    // 600 for the start.
    const int pixels = sourcePixels * shot.eighths / kFullScale;
    const int length = std::min(pixels * shot.percent / 100, kLongestSide);
    return {length, dice.between(0, pixels - length)};
}

Bytes develop(const Shot& shot, const std::filesystem::path& source, Dice& dice) {
    const PhotoSize size = sizeOfPhoto(source);
    const auto [width, left] = randomSpan(size.width, shot, dice);
    const auto [height, top] = randomSpan(size.height, shot, dice);
    return run(concatenate("djpeg -rgb -scale ", shot.eighths, "/8 -crop ", width, 'x', height, '+', left, '+', top,
                           ' ', shellWord(source), " | cjpeg -quality ", shot.quality, ' ', shot.options));
}

Bytes makePhoto(const std::filesystem::path& source, const AlbumRecipe& recipe, bool restarts, Dice dice) {
    Shot shot = randomShot(restarts, dice);
    const auto wanted = static_cast<double>(dice.between(recipe.smallest, recipe.largest));
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        // The dice move on with each attempt, so a retry also crops another place.
        Bytes photo = develop(shot, source, dice);
        const double factor = wanted / static_cast<double>(photo.size());
        const bool isInRange = recipe.smallest <= photo.size() && photo.size() <= recipe.largest;
        // With 3,000,000 bytes wanted, a file of 1,400,000 has a factor of 2.14 and is turned down
        // in the first two attempts, but taken from the third on if the recipe allows that size.
        if (isInRange && (attempt >= kAimedAttempts || (factor > 0.5 && factor < 2))) return photo;
        shot.resize(factor);
    }
    throw std::runtime_error("cannot make a photo of that size from " + source.string());
}

}  // namespace

Album makeAlbum(const std::vector<std::filesystem::path>& sources, const AlbumRecipe& recipe) {
    Dice dice(recipe.seed);
    std::vector<std::future<Bytes>> photos;
    for (size_t i = 0; i < recipe.count; ++i) {
        // Photo i starts only once photo i - 8 is done, so at most eight tasks run at a time.
        if (i >= kMadeAtOnce) photos[i - kMadeAtOnce].wait();
        const bool restarts = i % kRestartEvery == kRestartEvery - 1;
        photos.push_back(std::async(std::launch::async, makePhoto, sources[i % sources.size()], recipe, restarts,
                                    Dice(dice.seed())));
    }
    Album album;
    // What a task threw is thrown again here; the remaining futures then wait for their tasks as
    // they are destroyed.
    for (auto& photo : photos) album.push_back(photo.get());
    return album;
}

Album readAlbum(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(folder), {});
    // A directory iterator promises no order.
    std::ranges::sort(files);
    Album album;
    for (const auto& file : files) album.push_back(readFile(file));
    return album;
}

void writeAlbum(const std::filesystem::path& folder, const Album& album) {
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < album.size(); ++i) {
        // Zero padding makes the order of names that of the numbers, up to 99999. Files already in
        // the folder are not removed, so readAlbum would return them too.
        writeFile(folder / concatenate("photo", std::setw(5), std::setfill('0'), i, ".jpg"), album[i]);
    }
}

}  // namespace Reassembly::test
