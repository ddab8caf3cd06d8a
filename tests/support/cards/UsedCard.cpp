#include "support/cards/UsedCard.h"

#include <bit>
#include <fstream>
#include <iomanip>
#include <memory>
#include <set>
#include <stdexcept>

#include "support/MountedNtfs.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "support/Volumes.h"
#include "support/cards/Dice.h"
#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int64_t kSmallestFile = 1024;
/// FAT wants no more than 65,536 entries in a folder.
constexpr int kFilesPerFolder = 1000;
/// Left free when the volume is filled, for the folders: a mebibyte, and a part of the volume.
constexpr int64_t kFillMargin = 1 << 20;
constexpr int64_t kFillMarginShare = 256;
constexpr double kPhotoShareOfHoles = 0.5;

/// Writes files through the volume's own code. Paths are relative to the root, with slashes.
class Writer {
public:
    virtual ~Writer() = default;
    [[nodiscard]] virtual int64_t freeBytes() = 0;
    /// Copies files of a folder of the host, in their order, to the same paths in the root. Returns how many fitted.
    virtual size_t addFiles(const std::filesystem::path& folder, const std::vector<std::string>& paths) = 0;
    /// Into the first free clusters that the volume's allocator will give.
    virtual void addPhoto(const std::string& path, ByteView photo) = 0;
    virtual void remove(const std::vector<std::string>& paths) = 0;
    /// Once the volume is no longer written to.
    [[nodiscard]] virtual io::FileLayout clustersOf(const std::string& path) = 0;
    virtual void reformat() = 0;
    [[nodiscard]] virtual Card card() = 0;
};

class FatWriter final : public Writer {
public:
    FatWriter(const std::filesystem::path& image, const UsedCardRecipe& recipe)
        : volume_(
              image, recipe.size / 1024,
              concatenate(recipe.format == VolumeFormat::Fat16 ? "-F 16" : "-F 32", " -s ", recipe.clusterSize / 512)),
          image_(image) {}

    int64_t freeBytes() override { return volume_.freeBytes(); }
    /// In one go, which is much faster than a copy a file. The caller leaves enough room for the folders.
    size_t addFiles(const std::filesystem::path& folder, const std::vector<std::string>& paths) override {
        if (paths.empty()) return 0;
        volume_.forgetAllocationHint();
        const std::string top = paths.front().substr(0, paths.front().find('/'));
        run("MTOOLS_SKIP_CHECK=1 mcopy -s -m -i " + shellWord(image_) + ' ' + shellWord(folder / top) + " ::/");
        return paths.size();
    }
    void addPhoto(const std::string& path, ByteView photo) override {
        const std::string folder = path.substr(0, path.rfind('/'));
        if (folders_.insert(folder).second) volume_.makeFolder(folder);
        volume_.forgetAllocationHint();
        volume_.addFile(path, photo);
    }
    void remove(const std::vector<std::string>& paths) override { volume_.removeAll(paths); }
    io::FileLayout clustersOf(const std::string& path) override { return volume_.clustersOf(path); }
    void reformat() override { volume_.reformat(); }
    Card card() override { return fatCard(image_); }

private:
    FatVolume volume_;
    std::filesystem::path image_;
    std::set<std::string> folders_;
};

class NtfsWriter final : public Writer {
public:
    NtfsWriter(const std::filesystem::path& image, const UsedCardRecipe& recipe)
        : volume_(image, recipe.size, recipe.clusterSize), image_(image), recipe_(recipe) {}

    int64_t freeBytes() override { return static_cast<int64_t>(std::filesystem::space(mounted()).available); }
    /// The file records take room too, so the free space is only a guess: copies until the volume is full.
    size_t addFiles(const std::filesystem::path& folder, const std::vector<std::string>& paths) override {
        size_t written = 0;
        for (const std::string& path : paths) {
            std::error_code full;
            std::filesystem::create_directories((mounted() / path).parent_path(), full);
            if (!full) std::filesystem::copy_file(folder / path, mounted() / path, full);
            if (full) {
                std::filesystem::remove(mounted() / path, full);
                break;
            }
            ++written;
        }
        volume_.unmount();
        return written;
    }
    void addPhoto(const std::string& path, ByteView photo) override {
        std::filesystem::create_directories((mounted() / path).parent_path());
        writeFile(mounted() / path, photo);
    }
    void remove(const std::vector<std::string>& paths) override {
        for (const std::string& path : paths) std::filesystem::remove(mounted() / path);
        // A new mount starts the allocator afresh, as the next time the card is put in a camera would.
        volume_.unmount();
    }
    io::FileLayout clustersOf(const std::string& path) override {
        volume_.unmount();
        return volume_.clustersOf(path);
    }
    void reformat() override { volume_.reformat(); }
    Card card() override {
        volume_.unmount();
        const BlockNumber clusters = recipe_.size / recipe_.clusterSize;
        return {.image = image_,
                .geometry = {.blockSize = recipe_.clusterSize, .byteOffset = 0, .firstBlock = 0},
                .freeClusters = {0, clusters - 1},
                .layouts = {}};
    }

private:
    const std::filesystem::path& mounted() { return volume_.mount(); }

    MountedNtfs volume_;
    std::filesystem::path image_;
    UsedCardRecipe recipe_;
};

std::unique_ptr<Writer> writerFor(const std::filesystem::path& image, const UsedCardRecipe& recipe) {
    if (recipe.format == VolumeFormat::Ntfs) return std::make_unique<NtfsWriter>(image, recipe);
    return std::make_unique<FatWriter>(image, recipe);
}

/// The small files of one round, written to the host first so that the volume takes them in one copy.
std::vector<std::string> fill(Writer& writer, const UsedCardRecipe& recipe, int round, Dice& dice) {
    const TempDir staging;
    const std::string top = concatenate("DATA", round);
    int64_t room = writer.freeBytes() - kFillMargin - recipe.size / kFillMarginShare;
    const int doublings = std::bit_width(static_cast<uint64_t>(recipe.largestSmallFile / kSmallestFile)) - 1;
    std::vector<std::string> paths;
    while (room > kSmallestFile) {
        const int64_t least = kSmallestFile << dice.between(0, std::max(0, doublings - 1));
        const int64_t size = std::min(room, least + dice.between<int64_t>(0, least - 1));
        const std::string folder = concatenate(top, '/', std::ssize(paths) / kFilesPerFolder);
        const std::string path = concatenate(folder, "/F", std::setw(7), std::setfill('0'), paths.size(), ".BIN");
        std::filesystem::create_directories(staging / folder);
        writeFile(staging / path, foreignData(size, dice.seed()));
        paths.push_back(path);
        room -= roundUp<int64_t>(size, recipe.clusterSize);
    }
    paths.resize(writer.addFiles(staging.path(), paths));
    return paths;
}

/// Removes a random half of the small files, and forgets them.
void deleteHalf(Writer& writer, std::vector<std::string>& files, Dice& dice) {
    dice.shuffle(files);
    const auto kept = static_cast<std::ptrdiff_t>(files.size() / 2);
    writer.remove({files.begin() + kept, files.end()});
    files.resize(kept);
}

std::string photoName(size_t number) {
    return concatenate("DCIM/IMG_2026_", std::setw(4), std::setfill('0'), number + 1, ".jpg");
}

/// The volume's clusters of each photo, checked against the photo's bytes.
io::FileLayout readBack(Writer& writer, const Card& card, const std::string& path, ByteView photo) {
    io::FileLayout layout = writer.clustersOf(path);
    std::ifstream image(card.image, std::ios::binary);
    Bytes bytes;
    for (const io::BlockRange& range : layout) {
        Bytes piece(range.length() * card.geometry.blockSize);
        image.seekg(card.geometry.positionOf(range.first()).value());
        image.read(reinterpret_cast<char*>(piece.data()), std::ssize(piece));
        append(bytes, piece);
    }
    if (bytes.size() < photo.size() || ByteView(bytes).from(0, photo.size()).text() != photo.text()) {
        throw std::runtime_error("the clusters that the volume gives for " + path + " do not hold the photo");
    }
    return layout;
}

}  // namespace

UsedCard makeUsedCard(const std::filesystem::path& image, const Album& album, const UsedCardRecipe& recipe) {
    const std::unique_ptr<Writer> writer = writerFor(image, recipe);
    Dice dice(recipe.seed);
    std::vector<std::string> smallFiles;
    UsedCard used;
    for (int round = 0; round < recipe.rounds; ++round) {
        const std::vector<std::string> added = fill(*writer, recipe, round, dice);
        smallFiles.insert(smallFiles.end(), added.begin(), added.end());
        const int64_t freeBefore = writer->freeBytes();
        deleteHalf(*writer, smallFiles, dice);
        const int64_t freed = writer->freeBytes() - freeBefore;
        const int64_t budget = static_cast<int64_t>(kPhotoShareOfHoles * static_cast<double>(freed));
        for (int64_t written = 0; written < budget && used.photos.size() < album.size();) {
            const size_t photo = used.photos.size();
            used.photos.push_back(photo);
            used.names.push_back(photoName(photo));
            writer->addPhoto(used.names.back(), album[photo]);
            written += std::ssize(album[photo]);
        }
    }

    used.card = writer->card();
    for (size_t i = 0; i < used.photos.size(); ++i) {
        used.card.layouts.push_back(readBack(*writer, used.card, used.names[i], album[used.photos[i]]));
    }
    if (recipe.ending == Ending::Formatted) {
        writer->reformat();
    } else {
        writer->remove(used.names);
    }
    return used;
}

size_t photosForUsedCard(const UsedCardRecipe& recipe, int64_t averageSize) {
    // Each round's small files fill what is free, half of them go, and photos take half of what that frees.
    // A tenth more, so that the last round does not run out.
    double photos = 0;
    for (int round = 0; round < recipe.rounds; ++round) photos += kPhotoShareOfHoles * (1 - photos) / 2;
    return static_cast<size_t>(1.1 * photos * static_cast<double>(recipe.size) / static_cast<double>(averageSize)) + 1;
}

}  // namespace Reassembly::test
