// Writes the fuzzers' seeds, in a folder for each. The top of each fuzzer's source says what its input is.
// Usage: make_seeds FOLDER [FILE...]    The files, whose extensions tell their types, are taken as further seeds.

#include <iostream>

#include "disk/CorvaneTools.h"
#include "disk/filesystems/FileExtensionTable.h"
#include "fuzz/common/DataFiles.h"
#include "fuzz/common/SparseMedium.h"
#include "fuzz/seeds/Seeds.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSector = 512;
/// Enough for the directories and the thumbnail of a real photograph.
constexpr size_t kMostBytesOfFile = 64 << 10;

class SeedFolder {
public:
    explicit SeedFolder(fs::path root) : root_(std::move(root)) {}

    void add(const std::string& fuzzer, const std::string& name, Bytes options, ByteView content) const {
        append(options, content);
        fs::create_directories(root_ / fuzzer);
        writeFile(root_ / fuzzer / name, options);
    }

    void addFile(const SampleFile& file) const {
        constexpr uint8_t kPreviewOf15By9 = 0x53;
        const auto type = static_cast<uint8_t>(file.type);
        add("carvers", file.name, {type, 0, 0, 0}, file.bytes);
        if (CorvaneTools::isImageType(file.type)) add("decoders", file.name, {type, kPreviewOf15By9}, file.bytes);
        if (file.type == FileType::Jpeg) add("jpeg_engine", file.name, {1, 0}, file.bytes);
        addCard(file.name, {}, brokenCard(file.bytes, file.type == FileType::Jpeg ? 3 : 6));
    }

    void addCard(const std::string& name, Bytes options, ByteView card) const {
        options.resize(kSector);
        add("recovery", name, options, card);
    }

    /// The file in two pieces, with text between them and noise behind.
    [[nodiscard]] static Bytes brokenCard(ByteView file, size_t sectorsInFirstPiece) {
        Bytes card;
        append(card, file.from(0, sectorsInFirstPiece * kSector));
        padTo(card, kSector);
        append(card, prose(kSector));
        append(card, file.from(sectorsInFirstPiece * kSector));
        padTo(card, kSector);
        append(card, noise(kSector));
        return card;
    }

private:
    fs::path root_;
};

/// Two photos that take turns, in one window and in several.
void addCrowdedCards(const SeedFolder& seeds) {
    constexpr size_t kPiece = 5 * kSector;
    const Bytes photos[] = {sampleJpeg("-quality 60"), sampleJpeg("-quality 70 -restart 1")};
    Bytes card;
    for (size_t at = 0; at < photos[1].size(); at += kPiece) {
        for (const ByteView photo : photos) {
            append(card, photo.from(at, kPiece));
            padTo(card, kSector);
            card.resize(card.size() + kSector);
        }
    }
    seeds.addCard("crowded", {}, card);
    seeds.addCard("crowded-windows", {0, 0, 2, 5, 11, 17}, card);
    seeds.addCard("crowded-windows-no-reassembly", {1, 0, 1, 3, 11}, card);
}

/// Many files that overwrote each other: of each, one sector is left.
void addScraps(const SeedFolder& seeds, const std::vector<SampleFile>& files) {
    for (const size_t sector : {0, 1}) {
        Bytes card;
        for (const SampleFile& file : files) {
            append(card, ByteView(file.bytes).from(sector * kSector, kSector));
            padTo(card, kSector);
        }
        seeds.addCard(concatenate("scraps-", sector), {}, card);
    }
}

/// So that the seeds are the same every time.
void stopTheToolsClock() {
    setenv("LD_PRELOAD", CORVANE_STOPPED_CLOCK, 1);
    setenv("SOURCE_DATE_EPOCH", "1600000000", 1);
}

SampleFile readSample(const fs::path& path) {
    Bytes bytes = readFile(path);
    bytes.resize(std::min(bytes.size(), kMostBytesOfFile));
    return {path.filename(), FileExtensionTable::getFileType(path.filename().u16string()), bytes};
}

void makeSeeds(const SeedFolder& seeds, std::span<char*> moreFiles) {
    stopTheToolsClock();
    const std::vector<SampleFile> files = seedFiles();
    for (const SampleFile& file : files) seeds.addFile(file);
    addScraps(seeds, files);
    for (const char* path : moreFiles) seeds.addFile(readSample(path));
    addCrowdedCards(seeds);
    for (const auto& [name, bytes] : seedMedia()) seeds.add("medium", name, {}, SparseMedium::pack(bytes));
    for (uint8_t i = 0; i < kDataFiles.size(); ++i) {
        const fs::path path = fs::path(CORVANE_DATA_DIR) / kDataFiles[i];
        seeds.add("data_files", path.filename(), {i}, readFile(path));
    }
}

}  // namespace
}  // namespace Reassembly::test

int main(int count, char** arguments) {
    if (count < 2) {
        std::cerr << "Usage: make_seeds FOLDER [FILE...]\n";
        return 2;
    }
    Reassembly::test::makeSeeds(Reassembly::test::SeedFolder(arguments[1]), {arguments + 2, arguments + count});
}
