/*
 * Writes one card image and its photos to a folder, and can fill part of the gaps between the
 * photos with a live file. `makeCard` builds the image first; `clustersOfGaps` then picks clusters
 * that no photo uses, and `addLiveFile` enters them into the finished image by changing its FAT32
 * structures directly.
 */
#include <fstream>
#include <stdexcept>

#include "Arguments.h"
#include "io/BlockLayout.h"
#include "support/Shell.h"

using namespace Reassembly;

namespace {

// The count starts anew in each gap: with a step of 3 the gap 10-17 gives 10, 13 and 16, and a gap
// of a single cluster gives that one. The step must be positive, or the inner loop would not end.
std::vector<BlockNumber> clustersOfGaps(const test::Card& card, int64_t step) {
    io::BlockLayout gaps(card.freeClusters);
    for (const io::FileLayout& photo : card.layouts) {
        for (const io::BlockRange& piece : photo) gaps.subtract(piece);
    }
    std::vector<BlockNumber> clusters;
    for (const io::BlockRange& gap : gaps) {
        for (BlockNumber cluster = gap.first(); cluster <= gap.last(); cluster += step) clusters.push_back(cluster);
    }
    return clusters;
}

/// Enters a file that consists of these clusters into a FAT32 card's root folder and first table.
void addLiveFile(const test::Card& card, const std::vector<BlockNumber>& clusters) {
    constexpr BlockNumber kEndOfChain = 0x0FFFFFFF;
    const test::Bytes sector = test::run("head -c 512 " + test::shellWord(card.image));
    const ByteView boot(sector);
    // The positions and the 4-byte table entries used below hold only for FAT32.
    if (!boot.matches(82, "FAT32")) throw std::invalid_argument("--used-every needs a card large enough for FAT32");

    std::fstream file(card.image, std::ios::binary | std::ios::in | std::ios::out);
    const auto write = [&](int64_t position, uint64_t value, size_t width) {
        test::Bytes field;
        test::appendField(field, value, width, ByteOrder::Little);
        file.seekp(position) << ByteView(field).text();
    };
    const int64_t entry = card.geometry.byteOffset;
    // A FAT name takes 11 bytes without a dot: eight for the name, filled up with spaces, and
    // three for the extension.
    file.seekp(entry) << "USED    BIN";
    // The entry keeps the first cluster in two halves: cluster 70000 is stored as 1 here and 4464
    // below. `at` throws if the gaps gave no cluster at all.
    write(entry + 20, clusters.at(0) >> 16, 2);
    write(entry + 26, clusters.at(0), 2);
    write(entry + 28, clusters.size() * card.geometry.blockSize, 4);

    // The first table follows the reserved sectors: 32 of them, at 512 bytes each, put it at
    // 16384.
    const int64_t table = boot.u16le(14) * std::ssize(sector);
    for (size_t i = 0; i < clusters.size(); ++i) {
        // Each entry names the next cluster of the file: for 10, 13, 16, entry 10 holds 13, entry
        // 13 holds 16, and entry 16 holds the end mark.
        write(table + 4 * clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : kEndOfChain, 4);
    }
    if (!file.flush()) throw std::runtime_error("cannot write " + card.image.string());
}

void makeCard(const bench::Arguments& arguments) {
    if (arguments.output.empty()) throw std::invalid_argument("--output is needed");
    // Makes a single card, so only the first layout and the first cluster size count. An unknown
    // layout throws here, before anything is written.
    const test::CardRecipe recipe =
        arguments.card(arguments.layouts.empty() ? "contiguous" : arguments.layouts.front(),
                       arguments.clusterSizes.empty() ? 4096 : arguments.clusterSizes.front());
    const std::filesystem::path folder = arguments.output;
    const test::Album album = arguments.album();
    test::writeAlbum(folder / "photos", album);
    const test::Card card = test::makeCard(folder / "card.img", album, recipe);
    // Needs the finished card, since both the gaps and the boot sector come from it.
    if (arguments.usedEvery > 0) addLiveFile(card, clustersOfGaps(card, arguments.usedEvery));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithArguments(argc, argv, "Writes card.img, and the photos that are on it to photos/", makeCard);
}
