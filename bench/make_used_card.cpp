// Makes a card fragmented by use: a FAT or NTFS volume written by its own tools, round after round of small files,
// deletions and photos, and then formatted, or its photos deleted.

#include <boost/program_options.hpp>
#include <iomanip>
#include <iostream>
#include <map>

#include "Arguments.h"
#include "CardFolder.h"
#include "support/Photos.h"
#include "support/cards/UsedCard.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;
namespace options = boost::program_options;

namespace {

/// The middle of the sizes that albums are made with.
constexpr int64_t kAveragePhoto = 2'650'000;

/// FAT32 has at least this many clusters; below it a volume is FAT16.
constexpr int64_t kLeastFat32Clusters = 65'525;

struct Choices {
    std::string format = "FAT32";
    int64_t mebibytes = 272;
    int32_t clusterSize = 4096;
    int rounds = 4;
    uint64_t seed = 1;
    bool deleted = false;
    std::string photos = "scoring";
    std::string output;
};

UsedCardRecipe recipeOf(const Choices& choices) {
    const std::map<std::string, VolumeFormat> formats = {
        {"FAT16", VolumeFormat::Fat16}, {"FAT32", VolumeFormat::Fat32}, {"NTFS", VolumeFormat::Ntfs}};
    if (!formats.contains(choices.format)) throw options::error("the format is FAT16, FAT32 or NTFS");
    if (choices.output.empty()) throw options::error("--output is needed");
    // mtools takes a FAT32 volume of fewer clusters for FAT16, and its fixed root then overflows. Each cluster also
    // costs its entry in both FATs, and the reserved sectors take about a MiB.
    const int64_t leastBytes = kLeastFat32Clusters * (int64_t{choices.clusterSize} + 8) + (int64_t{1} << 20);
    if (choices.format == "FAT32" && (choices.mebibytes << 20) < leastBytes)
        throw options::error(concatenate("a FAT32 card in clusters of ", choices.clusterSize, " bytes needs ",
                                         (leastBytes >> 20) + 1, " MiB or more"));
    return {.format = formats.at(choices.format),
            .size = choices.mebibytes << 20,
            .clusterSize = choices.clusterSize,
            .rounds = choices.rounds,
            .seed = choices.seed,
            .ending = choices.deleted ? Ending::PhotosDeleted : Ending::Formatted};
}

void makeCard(const Choices& choices) {
    const UsedCardRecipe recipe = recipeOf(choices);
    const std::filesystem::path folder = choices.output;
    std::filesystem::create_directories(folder);
    const Album album = choices.photos == "scoring" || choices.photos == "measuring"
                            ? makeAlbum(choices.photos == "scoring" ? scoringPhotos() : measuringPhotos(),
                                        {.count = photosForUsedCard(recipe, kAveragePhoto), .seed = choices.seed})
                            : readAlbum(choices.photos);
    const UsedCard used = makeUsedCard(folder / "card.img", album, recipe);

    bench::CardFolder card{.card = used.card, .files = {}, .names = {}};
    Album photos;
    for (size_t i = 0; i < used.photos.size(); ++i) {
        card.files.push_back(concatenate("photo", std::setw(5), std::setfill('0'), i, ".jpg"));
        card.names.push_back(used.names[i]);
        photos.push_back(album[used.photos[i]]);
    }
    bench::writeCardFolder(folder, card, photos);
}

}  // namespace

int main(int argc, char** argv) {
    Choices choices;
    options::options_description description(
        "Writes card.img, the photos that are on it to photos/, and where they lie to runs.txt");
    auto add = description.add_options();
    add("format", options::value(&choices.format), "FAT16, FAT32 (the default) or NTFS");
    add("size", options::value(&choices.mebibytes), "in MiB (272, the least for FAT32 in 4 KiB clusters)");
    add("cluster", options::value(&choices.clusterSize), "in bytes (4096)");
    add("rounds", options::value(&choices.rounds), "of filling, deleting and writing photos (4)");
    add("seed", options::value(&choices.seed), "of all random choices (1)");
    add("deleted", options::bool_switch(&choices.deleted), "delete the photos, rather than format the volume");
    add("photos", options::value(&choices.photos),
        "scoring (the default), measuring, or a folder of JPEG files to take in the order of their names");
    add("output", options::value(&choices.output), "the folder to write to");
    return bench::runParsed(argc, argv, description, [&] { makeCard(choices); });
}
