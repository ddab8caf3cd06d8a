/*
 * Builds images of FAT cards with photos at known places. makeCard has mkfs write an empty volume,
 * learns its geometry from the boot sector through fatCard, plans the pieces and their gaps, and
 * writes both straight into the data clusters. It leaves the tables as mkfs made them, so only the
 * layouts in the returned Card tell where the photos lie. The random choices all stem from the
 * recipe's seed, and depend on the order of the draws.
 */
#include "support/cards/Card.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <stdexcept>

#include "support/Shell.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int64_t kSectorSize = 512;
constexpr int64_t kMiB = 1 << 20;
constexpr int32_t kFirstCluster = 2;
constexpr int64_t kDirectoryEntrySize = 32;

int64_t defaultSize(const Album& album, int32_t clusterSize) {
    int64_t bytes = 0;
    // Ten photos of 1,000,000 bytes with clusters of 4096 come to 10,163,840; half as much again,
    // rounded up, is 15 MiB, and the one added below makes 16.
    for (const Bytes& photo : album) bytes += std::ssize(photo) + 4 * clusterSize;
    return roundUp(bytes + bytes / 2, kMiB) + kMiB;
}

/// An empty card, made by mkfs.
Card format(const std::filesystem::path& image, int64_t size, int32_t clusterSize) {
    const int64_t clusters = size / clusterSize;
    // This count includes the room that the tables will take, so the limits lie above the 65,525
    // and 4,085 data clusters at which FAT32 and FAT16 begin. For small cards mkfs chooses the
    // width.
    const char* width = clusters > 66'000 ? "-F 32" : clusters > 8'000 ? "-F 16" : "";
    // With -C, mkfs.vfat refuses a file that exists, hence the rm. --invariant fixes the volume ID
    // and the times, which would otherwise differ from run to run.
    run(concatenate("rm -f ", shellWord(image), " && mkfs.vfat --invariant ", width, " -s ", clusterSize / kSectorSize,
                    " -C ", shellWord(image), ' ', size / 1024, " >&2"));
    return fatCard(image);
}

/// Shares out the clusters that the pieces leave: a gap of random length, but at least one cluster, after each piece
/// that has one.
std::vector<int64_t> gapLengths(const std::vector<Piece>& pieces, int64_t clusters, Dice& dice) {
    std::vector<int64_t> gaps;
    for (const Piece& piece : pieces) {
        gaps.push_back(piece.gapFollows ? dice.between<int64_t>(1, 1000) : 0);
        clusters -= piece.clusters + (piece.gapFollows ? 1 : 0);
    }
    if (clusters < 0) throw std::invalid_argument("the photos do not fit on the card");
    const int64_t shares = std::accumulate(gaps.begin(), gaps.end(), int64_t{0});
    // With 100 clusters to share and weights of 200, 300 and 500, the gaps become 21, 31 and 51.
    // Rounding down keeps the sum within the card. When no piece has a gap, shares is 0, but then
    // no division takes place.
    for (int64_t& gap : gaps) gap = gap == 0 ? 0 : 1 + clusters * gap / shares;
    return gaps;
}

Bytes clustersOf(const Piece& piece, const Album& album, const CardRecipe& recipe) {
    const size_t size = piece.clusters * recipe.clusterSize;
    Bytes bytes;
    append(bytes, ByteView(album[piece.photo]).from(piece.firstCluster * recipe.clusterSize, size));
    // A photo of 10,000 bytes takes 3 clusters of 4096, which leaves 2,288 bytes of slack.
    const size_t slack = size - bytes.size();
    append(bytes, recipe.dirtySlack ? noise(slack, recipe.seed + piece.photo) : Bytes(slack));
    return bytes;
}

}  // namespace

Card fatCard(const std::filesystem::path& image) {
    const Bytes sector = run(concatenate("head -c ", kSectorSize, ' ', shellWord(image)));
    const ByteView boot(sector);
    const int64_t clusterSize = boot.u16le(11) * boot.u8(13);
    const int64_t reservedSectors = boot.u16le(14);
    const int64_t tables = boot.u8(16);
    const int64_t rootEntries = boot.u16le(17);
    // A 16-bit field of 0 means that the 32-bit one holds the value; the same goes for the table
    // size below.
    const int64_t sectors = boot.u16le(19) != 0 ? boot.u16le(19) : boot.u32le(32);
    const int64_t tableSectors = boot.u16le(22) != 0 ? boot.u16le(22) : boot.u32le(36);
    const int64_t dataOffset = (reservedSectors + tables * tableSectors) * kSectorSize +
                               roundUp(rootEntries * kDirectoryEntrySize, kSectorSize);
    const int64_t dataClusters = (sectors * kSectorSize - dataOffset) / clusterSize;
    // FAT32 states 0 root entries, as its root directory lies in the data area. It takes the first
    // cluster there, so the free ones begin at 3 instead of 2.
    const int64_t rootClusters = rootEntries == 0 ? 1 : 0;
    return {.image = image,
            .geometry = {.blockSize = static_cast<int32_t>(clusterSize),
                         .byteOffset = dataOffset,
                         .firstBlock = kFirstCluster},
            .freeClusters = {kFirstCluster + rootClusters, kFirstCluster + dataClusters - 1},
            .layouts = {}};
}

Card makeCard(const std::filesystem::path& image, const Album& album, const CardRecipe& recipe) {
    Card card =
        format(image, recipe.size > 0 ? recipe.size : defaultSize(album, recipe.clusterSize), recipe.clusterSize);
    Dice dice(recipe.seed);
    const std::vector<Piece> pieces = planPieces(album, recipe.scatter, recipe.clusterSize, dice.seed());
    std::vector<int64_t> gaps = gapLengths(pieces, card.freeClusters.length(), dice);
    // The gaps are drawn and checked for room even on a packed card, so that the later draws stay
    // the same.
    if (recipe.packed) std::ranges::fill(gaps, 0);

    // Without the flag for reading, opening would empty the image that mkfs made.
    std::fstream file(image, std::ios::binary | std::ios::in | std::ios::out);
    std::map<std::pair<size_t, int64_t>, io::BlockRange> inFileOrder;
    BlockNumber next = card.freeClusters.first();
    file.seekp(*card.geometry.positionOf(next));
    for (size_t i = 0; i < pieces.size(); ++i) {
        file << ByteView(clustersOf(pieces[i], album, recipe)).text();
        file << ByteView(foreignData(gaps[i] * recipe.clusterSize, dice.seed())).text();
        // The map sorts the pieces by photo and by place within it, whatever the order on the
        // card, because the layouts are appended to in file order.
        inFileOrder[{pieces[i].photo, pieces[i].firstCluster}] = {next, next + pieces[i].clusters - 1};
        next += pieces[i].clusters + gaps[i];
    }
    if (!file.flush()) throw std::runtime_error("cannot write " + image.string());

    card.layouts.resize(album.size());
    for (const auto& [place, clusters] : inFileOrder) card.layouts[place.first].append(clusters);
    return card;
}

}  // namespace Reassembly::test
