// FAT volumes that other people's tools made.

#include <gmock/gmock.h>

#include <boost/date_time/posix_time/conversion.hpp>

#include "support/DiagnosticCapture.h"
#include "support/OpenDisk.h"
#include "support/Volumes.h"

namespace Reassembly {
namespace {

using namespace test;

struct Format {
    const char* name;
    const char* fileSystem;
    int64_t kibibytes;
    const char* options;
    // Must agree with the options: sectors per cluster (-s) times the sector size (-S, else 512),
    // so "-S 1024 -s 2" gives 2048.
    int32_t clusterBytes;

    // The parameter generator builds the test names from this output, so a name may hold only
    // letters, digits and underscores.
    friend void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }
};

const Format kFormats[] = {
    {"Fat12", "Fat12", 720, "-F 12 -s 2", 1024},
    {"Fat16", "Fat16", 2200, "-F 16 -s 1", 512},
    {"Fat16LargeSectors", "Fat16", 8400, "-F 16 -S 1024 -s 2", 2048},
    {"Fat32", "Fat32", 33800, "-F 32 -s 1", 512},
};

/// A used card: folders, all sorts of names, a fragmented file, a deleted file and a deleted folder.
struct Card {
    explicit Card(const Format& format) : volume(format.kibibytes, std::string("-n HOLIDAY ") + format.options) {
        volume.makeFolder("DCIM");
        volume.makeFolder("DCIM/Grüße aus Köln");
        volume.makeFolder("OLD");
        add("DCIM/IMG_0001.JPG", 9000);
        add("DCIM/Grüße aus Köln/日本の写真 with a name of several fragments.jpeg", 5000);
        // The names mix upper and lower case. The last has 13 characters, which fill one name
        // fragment exactly and leave no room for a terminator.
        for (const char* name : {"photo.JPG", "PHOTO2.jpg", "readme", "Thirteen.char"}) add(name, 700);
        add("EMPTY.TXT", 0);
        // Each name takes three fragments and a short entry, 128 bytes together. Twelve of them
        // need 1536 bytes, more than a cluster of 512 or 1024 bytes.
        for (int i = 0; i < 12; ++i) add(concatenate("DCIM/enough to need further clusters ", i, ".png"), 10 + i);

        // Removing HOLE leaves a gap of 5000 bytes in front of AFTER.BIN. SPLIT.JPG is larger, so
        // it fills the gap and goes on behind that file, in two runs. HOLE is not expected among
        // the deleted records later on.
        volume.addFile("HOLE", noise(5000));
        add("AFTER.BIN", 100);
        volume.remove("HOLE");
        add("SPLIT.JPG", 20000);

        // The deletions come last, because a file added after them could overwrite the freed
        // clusters whose content is compared.
        volume.addFile("DCIM/Deleted photo.jpg", deletedContent);
        volume.addFile("OLD/In a deleted folder.jpg", deletedContent);
        volume.remove("DCIM/Deleted photo.jpg");
        volume.remove("OLD");
    }

    void add(const std::string& path, size_t size) {
        // The right side is evaluated before the path is inserted, so the second argument runs 1,
        // 2, 3 and so on, different for each file.
        live[path] = noise(size, live.size() + 1);
        volume.addFile(path, live[path], timeOf(size));
    }
    // One day and two seconds per byte: a file of 100 bytes is dated 100 days and 200 seconds
    // after the default. FAT stores times in steps of two seconds, so the even offset survives,
    // and a test can work out the time from the content's size.
    static std::time_t timeOf(size_t size) { return FatVolume::kDefaultTime + 86402 * size; }

    FatVolume volume;
    std::map<std::string, Bytes> live;
    Bytes deletedContent = noise(3000, 99);
};

Bytes firstBytes(const Bytes& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + std::min(count, bytes.size())};
}

class FATVolume : public testing::TestWithParam<Format> {
    DiagnosticCapture quiet_;
};

TEST_P(FATVolume, GivesBackEveryFileAndTheFreeSpace) {
    const Card card(GetParam());
    OpenDisk open(card.volume.image());
    ASSERT_TRUE(open.decode());
    EXPECT_EQ(open.disk.getFileSystem(), GetParam().fileSystem);
    EXPECT_EQ(open.disk.getVolumeName(), "HOLIDAY    ");
    const int32_t cluster = GetParam().clusterBytes;
    EXPECT_EQ(open.disk.getClusterSize(), cluster);
    EXPECT_EQ(open.disk.getFreeSpace(), card.volume.freeBytes());
    // The free space and the layout to scan agree here, since every cluster in use belongs to an
    // entry that was found.
    EXPECT_EQ(CorvaneTools::countBlocks(*open.disk.getBlockLayout()) * cluster, card.volume.freeBytes());

    const auto live = open.records(RecordState::Active);
    // The two extra records are the folder DCIM and the one inside it. OLD is gone, and the label
    // is no record.
    EXPECT_EQ(live.size(), card.live.size() + 2);
    for (const auto& [path, content] : card.live) {
        ASSERT_TRUE(live.contains(path)) << path;
        EXPECT_EQ(open.read(live.at(path)), content) << path;
        EXPECT_EQ(to_time_t(live.at(path).modificationTime), Card::timeOf(content.size())) << path;
    }
    EXPECT_EQ(live.at("SPLIT.JPG").layout.size(), 2);
    EXPECT_EQ(live.at("SPLIT.JPG").fileType, FileType::Jpeg);

    // A short name loses its first letter to the mark 0xE5.
    const auto deleted = open.records(RecordState::Deleted);
    // The folder OLD, the file in it and the deleted photo.
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_EQ(deleted.at("\uFFE5LD").flags.bits(), 0x12);
    for (const char* path : {"DCIM/Deleted photo.jpg", "\uFFE5LD/In a deleted folder.jpg"}) {
        const FileRecord& file = deleted.at(path);
        EXPECT_EQ(file.flags.bits(), 0x06);
        // The entry still tells the full 3000 bytes, but deletion cleared the chain, so only the
        // first cluster's content is compared.
        EXPECT_EQ(file.size, std::ssize(card.deletedContent));
        EXPECT_EQ(open.read(file, cluster), firstBytes(card.deletedContent, cluster));
    }
}

/// Whatever comes out must describe this medium. Returns the number of live records.
size_t expectSoundResult(OpenDisk& open, int64_t mediumBytes) {
    size_t records = 0;
    for (int32_t partition = 0; partition < open.disk.getPartitionCount(); ++partition) {
        const bool decoded = open.decode(partition);
        // The configuration is looked at even if decoding failed, so it has to exist and match the
        // cluster size in that case too.
        const FileSystemConfiguration& configuration = *open.disk.getFileSystemConfiguration(partition);
        EXPECT_EQ(configuration.blockSize, open.disk.getClusterSize());
        if (!open.disk.hasFileSystem()) {
            EXPECT_EQ(open.disk.getFileSystemOffset(), 0);
        }
        if (!decoded) continue;
        for (const auto& free : *open.disk.getBlockLayout()) {
            // Even the last cluster of each free range must start within the medium, which matters
            // when the image was cut or its boot fields changed.
            EXPECT_LT(configuration.positionOf(free.last()).value(), mediumBytes);
        }
        for (const auto& [path, file] : open.records(RecordState::Active)) {
            // The content of a damaged file is not judged, the read only has to return. The limit
            // of 65536 bytes keeps a damaged size from demanding a huge buffer.
            std::ignore = open.read(file, 1 << 16);
            ++records;
        }
    }
    return records;
}

TEST_P(FATVolume, SurvivesDamageCutsAndReadErrors) {
    constexpr size_t kBootFields = 48;
    Bytes good = Card(GetParam()).volume.bytes();
    // Nothing but empty clusters follows.
    good.resize(std::find_if(good.rbegin(), good.rend(), [](uint8_t byte) { return byte != 0; }).base() - good.begin());
    // Sectors whose first eight bytes are zero are left out, and so is the boot sector, which has
    // its own kind of damage. An incomplete last sector is skipped, as the copies below take 512
    // bytes.
    std::vector<size_t> sectorsInUse;
    for (size_t at = 512; at + 512 <= good.size(); at += 512) {
        if (ByteView(good).u64le(at) != 0) sectorsInUse.push_back(at);
    }

    int mediaWithFiles = 0;
    // The remainder by four picks the kind of damage, so each kind occurs eight times.
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        SCOPED_TRACE(seed);
        Bytes medium = good;
        MemoryDevice::Fault fault;
        if (seed % 4 == 0) {
            // Keeps from 4/33 to 32/33 of the image, never all of it.
            medium.resize(medium.size() * seed / 33);
        } else if (seed % 4 == 1) {
            put(medium, 0, damaged(firstBytes(medium, kBootFields), 4, seed));
        } else if (seed % 4 == 2) {
            for (const size_t at : sectorsInUse)
                put(medium, at, damaged({&good[at], &good[at] + 512}, seed, seed + at));
        } else {
            // Exactly one read fails: the third for seed 3, the tenth for seed 31. The counter is
            // unsigned and wraps after zero, so it does not come back to zero within a test.
            fault = [reads = seed / 4 + 2](int64_t, int64_t) mutable {
                return reads-- == 0 ? std::optional(MemoryDevice::ReadResult{.error = 5}) : std::nullopt;
            };
        }
        OpenDisk open(medium, fault);
        if (expectSoundResult(open, std::ssize(medium)) > 0) ++mediaWithFiles;
    }
    // A medium that cannot be decoded passes nearly every check above, so without this minimum the
    // test could succeed while reading no files.
    EXPECT_GE(mediaWithFiles, 8) << "the damage is too heavy to reach the folders";
}

INSTANTIATE_TEST_SUITE_P(Formats, FATVolume, testing::ValuesIn(kFormats), testing::PrintToStringParamName());

TEST(ForensicsSample, ListsItsLiveAndItsDeletedFoldersAndFiles) {
    const DiagnosticCapture quiet;
    const TempDir folder;
    unpackForensicsSample(folder / "disk.img");
    // Declared after the folder, so the disk is closed before the folder's destructor runs.
    OpenDisk open(folder / "disk.img");
    ASSERT_TRUE(open.decode(1));
    EXPECT_EQ(open.disk.getPartitionOffset(), 1 << 20);
    const auto live = open.records(RecordState::Active);
    const auto deleted = open.records(RecordState::Deleted);

    size_t listed = 0;
    std::set<std::string> missing;
    for (const auto& source : std::filesystem::recursive_directory_iterator(forensicsSampleFiles())) {
        const auto path = source.path().lexically_relative(forensicsSampleFiles());
        // The first part of the path decides: what lies in a top folder whose name ends in 2 is
        // expected among the deleted records.
        const bool wasDeleted = path.begin()->string().ends_with('2');
        const auto& records = wasDeleted ? deleted : live;
        if (!records.contains(path.string())) {
            // Collected instead of failing at once, so that the end of the test can name exactly
            // the files that may be absent.
            missing.insert(path.string());
            continue;
        }
        ++listed;
        const FileRecord& record = records.at(path.string());
        EXPECT_EQ(record.fileType == FileType::Folder, source.is_directory()) << path;
        if (source.is_directory() || path.extension() == ".png") continue;

        const Bytes content = readFile(source.path());
        // For a deleted file only the first cluster is compared, for a live one the whole content.
        const size_t known = wasDeleted ? open.disk.getClusterSize() : content.size();
        EXPECT_EQ(record.size, std::ssize(content)) << path;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both contents in full.
        EXPECT_TRUE(open.read(record, known) == firstBytes(content, known)) << path;
    }
    // The loop finds source files without a record; this finds the reverse, records without a
    // source file.
    EXPECT_EQ(live.size() + deleted.size(), listed);
    // Their entries are in the second cluster of a deleted folder, to which nothing leads any more.
    EXPECT_THAT(missing, testing::ElementsAre("pic2/d-debian.ppm", "pic2/d-debian.xcf"));
}

}  // namespace
}  // namespace Reassembly
