/*
 * Fills cards densely with small JPEGs, which makeSmallPictures cuts at random from the scoring
 * photos. makeCacheCard stores them as files with mcopy, notes their clusters, overwrites one
 * cluster in some of them, and then formats the volume again. makeHeaderWindow goes without files
 * and writes the beginnings of pictures into the free clusters, one after the other, until none is
 * left.
 */
#include "support/cards/DenseCards.h"

#include <fstream>
#include <future>
#include <iomanip>
#include <stdexcept>

#include "support/Photos.h"
#include "support/Shell.h"
#include "support/Volumes.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr size_t kMadeAtOnce = 8;
constexpr int kSourceEighths = 2;
constexpr size_t kFilesPerFolder = 1000;

Bytes makePicture(ByteView source, int smallest, int largest, Dice dice) {
    constexpr const char* kSamplings[] = {"2x2", "2x2", "2x1", "1x1"};
    const PhotoSize size = sizeOfPpm(source);
    // Both bounds are held to the size of the source, so that the crop fits: for 48 to 400 pixels
    // and a source 300 wide, the width is 48 to 300.
    const int width = dice.between(std::min(smallest, size.width), std::min(largest, size.width));
    const int height = dice.between(std::min(smallest, size.height), std::min(largest, size.height));
    const Crop crop{.width = width,
                    .height = height,
                    .left = dice.between(0, size.width - width),
                    .top = dice.between(0, size.height - height)};
    return encodeJpeg(cropPpm(source, crop),
                      concatenate("-baseline -quality ", dice.between(60, 95), " -sample ", dice.pick(kSamplings)));
}

void writeAt(std::fstream& image, int64_t position, ByteView bytes) {
    image.seekp(position);
    image.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

}  // namespace

Album makeSmallPictures(size_t count, uint64_t seed, int smallest, int largest) {
    // Decoded once and shared, as the tasks only hold views into these buffers. They are declared
    // before the futures and so destroyed after them; should something throw, the futures first
    // wait for their tasks, and no view outlives its buffer.
    std::vector<Bytes> sources;
    for (const auto& photo : scoringPhotos()) {
        sources.push_back(run(concatenate("djpeg -rgb -scale ", kSourceEighths, "/8 ", shellWord(photo))));
    }
    Dice dice(seed);
    std::vector<std::future<Bytes>> pictures;
    for (size_t i = 0; i < count; ++i) {
        // Waiting for the picture eight places back bounds the number of tasks that run at once.
        if (i >= kMadeAtOnce) pictures[i - kMadeAtOnce].wait();
        pictures.push_back(std::async(std::launch::async, makePicture, ByteView(sources[i % sources.size()]), smallest,
                                      largest, Dice(dice.seed())));
    }
    Album album;
    for (auto& picture : pictures) album.push_back(picture.get());
    return album;
}

CacheCard makeCacheCard(const std::filesystem::path& image, const CacheCardRecipe& recipe) {
    CacheCard cache;
    cache.pictures = makeSmallPictures(recipe.files, recipe.seed);
    const TempDir staging;
    for (size_t i = 0; i < recipe.files; ++i) {
        // File 1234 becomes CACHE/D001/F0001234. The names are relative to the volume's root, so
        // they serve both for the staging folder and for looking up the clusters.
        cache.names.push_back(concatenate("CACHE/D", std::setw(3), std::setfill('0'), i / kFilesPerFolder, "/F",
                                          std::setw(7), std::setfill('0'), i));
        std::filesystem::create_directories((staging / cache.names.back()).parent_path());
        writeFile(staging / cache.names.back(), cache.pictures[i]);
    }
    FatVolume volume(image, recipe.size / 1024, concatenate("-F 32 -s ", recipe.clusterSize / 512));
    run("MTOOLS_SKIP_CHECK=1 mcopy -s -m -i " + shellWord(image) + ' ' + shellWord(staging / "CACHE") + " ::/");
    cache.card = fatCard(image);
    // The layouts have to be taken while the files are still on the volume, thus before it is
    // formatted again.
    cache.card.layouts = volume.clustersOf(cache.names);

    // The seeds are drawn for every file, so that the choice of broken ones leaves the rest as they are.
    Dice dice(recipe.seed);
    std::fstream bytes(image, std::ios::binary | std::ios::in | std::ios::out);
    for (size_t i = 0; i < recipe.files; ++i) {
        const uint64_t seed = dice.seed();
        const BlockNumber clusters = cache.card.layouts[i].front().length();
        // A file of one cluster has none besides its first, and a file in several runs is passed
        // over, because the cluster is drawn from the first run alone. So with brokenEvery at 3,
        // file 3 may still be whole, and cache.broken tells what was really done.
        const bool broken =
            recipe.brokenEvery > 0 && i % recipe.brokenEvery == 0 && clusters > 1 && cache.card.layouts[i].size() == 1;
        cache.broken.push_back(broken);
        if (!broken) continue;
        // Leaves the first cluster as it is: for 5 clusters from 100 on and a seed of 10, the
        // result is 100 + 1 + 10 % 4, which is 103. The modulo needs the check above for more than
        // one cluster.
        const BlockNumber cluster =
            cache.card.layouts[i].front().first() + 1 + static_cast<BlockNumber>(seed % (clusters - 1));
        writeAt(bytes, *cache.card.geometry.positionOf(cluster), foreignData(recipe.clusterSize, seed));
    }
    // A failed write stays in the state of the stream, so one check after the loop covers them
    // all.
    if (!bytes.flush()) throw std::runtime_error("cannot write " + image.string());
    bytes.close();
    volume.reformat();
    return cache;
}

Card makeHeaderWindow(const std::filesystem::path& image, int64_t size, uint64_t seed) {
    constexpr int kLeastFollowing = 1;
    constexpr int kMostFollowing = 6;
    FatVolume volume(image, size / 1024, "-F 32 -s 8");
    Card card = fatCard(image);
    const int32_t cluster = card.geometry.blockSize;
    const Album pictures = makeSmallPictures(400, seed, 300, 800);
    Dice dice(seed);
    std::fstream bytes(image, std::ios::binary | std::ios::in | std::ios::out);
    // One seek is enough, since whole clusters follow from here without a gap. This also puts the
    // header of each picture at the start of a cluster, where a file would begin.
    bytes.seekp(*card.geometry.positionOf(card.freeClusters.first()));
    for (int64_t left = card.freeClusters.length(), i = 0; left > 0; ++i) {
        const Bytes& picture = pictures[i % pictures.size()];
        // What is left caps the last picture, so that nothing is written past the free space. For
        // a picture with 12 full clusters, a draw of 3 writes the first 4: the one with its
        // beginning and three that follow.
        const int64_t clusters = std::min<int64_t>({left, 1 + dice.between(kLeastFollowing, kMostFollowing),
                                                    std::max<int64_t>(1, std::ssize(picture) / cluster)});
        bytes.write(reinterpret_cast<const char*>(picture.data()), clusters * cluster);
        left -= clusters;
    }
    if (!bytes.flush()) throw std::runtime_error("cannot write " + image.string());
    // The layouts stay empty, as only beginnings of pictures were written and their places are not
    // kept.
    return card;
}

}  // namespace Reassembly::test
