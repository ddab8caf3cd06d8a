// Makes a volume with a long file table: folders of small files, a fifth of them photos, every other one deleted.

#include <iomanip>
#include <iostream>
#include <sstream>

#include "support/Photos.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "support/cards/Album.h"
#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;
using std::filesystem::path;

namespace {

constexpr int kFilesPerFolder = 500;
constexpr int kPhotoEvery = 5;
constexpr int64_t kClusterSize = 1024;
constexpr int64_t kKibibytesPerFile = 8;
constexpr size_t kTextSize = 3000;

/// The photo with a comment segment after its start marker.
Bytes withComment(ByteView photo, const std::string& comment) {
    Bytes bytes = bytesOf("\xFF\xD8\xFF\xFE");
    appendField(bytes, comment.size() + 2, 2, ByteOrder::Big);
    append(bytes, bytesOf(comment));
    append(bytes, photo.from(2));
    return bytes;
}

/// The names of the files that are to stay begin with K, the others with D. Returns the photos of both kinds.
Album writeTree(const path& root, int files) {
    const Bytes photo = encodeJpeg(cropPhoto(scoringPhotos().front(), {160, 120}, 1));
    Album album;
    for (int i = 0; i < files; ++i) {
        const path folder = root / std::to_string(i / kFilesPerFolder);
        const std::string name = concatenate(i % 2 == 0 ? 'K' : 'D', std::setw(7), std::setfill('0'), i);
        std::filesystem::create_directories(folder);
        if (i % kPhotoEvery == 0) {
            writeFile(folder / (name + ".JPG"), album.emplace_back(withComment(photo, name)));
        } else {
            writeFile(folder / (name + ".TXT"), prose(kTextSize, i));
        }
    }
    return album;
}

void makeFat32(const path& image, const path& tree) {
    const std::string volume = shellWord(image);
    run(concatenate("mkfs.vfat --invariant -F 32 -s ", kClusterSize / 512, ' ', volume, " && mcopy -s -i ", volume, ' ',
                    shellWord(tree), "/* :: && mdel -i ", volume, " '::/*/D*'"));
}

/// The clusters of the unnamed data of a file record. Its attributes must end before its first sector does.
std::vector<int64_t> clustersOf(ByteView record) {
    constexpr uint32_t kData = 0x80;
    size_t attribute = record.u16le(20);
    while (record.u32le(attribute) != kData) attribute += record.u32le(attribute + 4);

    std::vector<int64_t> clusters;
    ByteCursor runs(record.from(attribute + record.u16le(attribute + 32)));
    for (int64_t first = 0; const uint8_t widths = runs.u8().value();) {
        const auto length = static_cast<int64_t>(runs.unsignedLe(widths & 0x0F).value());
        first += runs.signedLe(widths >> 4).value();
        for (int64_t i = 0; i < length; ++i) clusters.push_back(first + i);
    }
    return clusters;
}

/// No tool deletes from an NTFS volume that is not mounted, so this frees the records and their clusters by hand.
void deleteFromNtfs(const path& image) {
    constexpr size_t kRecordSize = 1024;
    constexpr size_t kFlagsAt = 22;
    constexpr size_t kBitmapRecord = 6;
    Bytes volume = readFile(image);
    const auto positionOf = [](const std::vector<int64_t>& clusters, size_t offset) {
        return clusters.at(offset / kClusterSize) * kClusterSize + offset % kClusterSize;
    };
    const auto recordAt = [&](size_t position) { return ByteView(volume).from(position, kRecordSize); };
    const auto table = clustersOf(recordAt(ByteView(volume).u64le(48) * kClusterSize));
    const auto bitmap = clustersOf(recordAt(positionOf(table, kBitmapRecord * kRecordSize)));

    const Bytes listing = run("ntfsls -R -i " + shellWord(image) + " | awk '$2 ~ /^D/ { print $1 }'");
    std::istringstream numbers{std::string(ByteView(listing).text())};
    for (size_t number; numbers >> number;) {
        const size_t record = positionOf(table, number * kRecordSize);
        volume[record + kFlagsAt] = 0;
        for (const int64_t cluster : clustersOf(recordAt(record))) {
            volume[positionOf(bitmap, cluster / 8)] &= ~(1 << cluster % 8);
        }
    }
    writeFile(image, volume);
}

/// ntfscp takes one file a call. An archive of wimtools can be unpacked into a volume all in one go.
void makeNtfs(const path& image, const path& tree) {
    const std::string volume = shellWord(image);
    run(concatenate("mkntfs -F -f -q -c ", kClusterSize, ' ', volume, " && wimcapture ", shellWord(tree),
                    " - --compress=none | wimapply - ", volume));
    deleteFromNtfs(image);
}

}  // namespace

int main(int argc, char** argv) try {
    const std::string_view format = argc == 4 ? argv[1] : "";
    if (format != "FAT32" && format != "NTFS") {
        std::cerr << "Usage: make_volume FAT32|NTFS FILES FOLDER\n"
                     "Writes card.img into the folder, and the photos that are on it to photos/.\n";
        return 2;
    }
    const int files = std::stoi(argv[2]);
    const path folder = argv[3];
    const TempDir tree;
    writeAlbum(folder / "photos", writeTree(tree.path(), files));
    run(concatenate("truncate -s ", files * kKibibytesPerFile, "K ", shellWord(folder / "card.img")));
    (format == "NTFS" ? makeNtfs : makeFat32)(folder / "card.img", tree.path());
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
