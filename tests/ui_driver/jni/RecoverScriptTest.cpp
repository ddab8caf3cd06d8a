/*
 * Runs the recover script as a user would, on images made in a temporary folder, and checks its
 * exit status, its messages and the files it leaves. The fixture's recover starts the script in
 * the background, so that a test can measure or stop it meanwhile, and collects the status
 * afterwards. saved and copiesOf then read the output folder, where the subfolder tells how a file
 * was recovered. Output stays between runs in one test, which some tests rely on and others clear
 * away.
 */
#include <gmock/gmock.h>

#include "disk/store/SegmentStateManager.h"
#include "support/BootRecords.h"
#include "support/RawFiles.h"
#include "support/Volumes.h"
#include "support/cards/Card.h"
#include "support/cards/DenseCards.h"
#include "ui_driver/jni/Jvm.h"
#include "utils/Unicode.h"

namespace Reassembly::test {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;
using testing::StartsWith;

std::string textOf(const fs::path& file) {
    return std::string(ByteView(readFile(file)).text());
}

/// The photo with a comment that makes it end this many bytes into a sector.
Bytes endingInSector(const Bytes& photo, size_t bytesInLastSector) {
    // The 4 is for the comment's marker and length. If photo and these fill 100 bytes of the last
    // sector and 479 are wanted, the padding is (479 + 1024 - 100) % 512 = 379. The two added
    // sectors keep the difference from going below zero.
    const size_t padding = (bytesInLastSector + 2 * 512 - (photo.size() + 4) % 512) % 512;
    Bytes padded(photo.begin(), photo.begin() + 2);
    // The comment goes right behind the two bytes of the start marker. Its big-endian length
    // counts itself but not the marker: 379 bytes of padding give 381, or 0x01 0x7D.
    padded.insert(padded.end(),
                  {0xFF, 0xFE, static_cast<uint8_t>((padding + 2) >> 8), static_cast<uint8_t>(padding + 2)});
    padded.resize(padded.size() + padding, ' ');
    padded.insert(padded.end(), photo.begin() + 2, photo.end());
    return padded;
}

struct RecoverScript : testing::Test {
    // The script gets this folder as a relative TMPDIR, which works because the shell first
    // changes into the test's folder.
    RecoverScript() { fs::create_directory(folder / "tmp"); }

    /// Runs scripts/recover in the test's folder and returns its exit status. `meanwhile` runs beside it, and knows it
    /// as $!.
    int recover(const std::string& arguments, const std::string& meanwhile = "") {
        // A shell without job control starts background commands with SIGINT ignored, and env
        // --default-signal undoes that, or the test of Ctrl-C would have no effect. As env then
        // turns into the script, $! is the script itself. Only the final echo may write to the
        // shell's output, since the status is parsed from its start; `meanwhile` must redirect
        // whatever it prints.
        const std::string script =
            "cd " + shellWord(folder.path()) + "\nTMPDIR=tmp CORVANE_BUILD=" + shellWord(CORVANE_BUILD_DIR) + " " +
            environment + kJvmEnvironment + "env --default-signal " + shellWord(CORVANE_SOURCE_DIR "/scripts/recover") +
            " " + arguments + " >stdout 2>stderr &\n" + meanwhile + "\nwait $!; echo $?";
        const int status = std::stoi(std::string(ByteView(run(script)).text()));
        // This holds for every run, so a test that kills the program has to empty the folder
        // itself.
        EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the store's files are temporary";
        return status;
    }

    /// Everything in the output folder but the logs, by relative path.
    std::map<std::string, Bytes> saved() const {
        std::map<std::string, Bytes> files;
        // Throws if there is no output folder, so at least one run must have made it.
        for (const auto& entry : fs::recursive_directory_iterator(folder / "out")) {
            if (!entry.is_regular_file() || entry.path().extension() == ".log") continue;
            files[entry.path().lexically_relative(folder / "out")] = readFile(entry);
        }
        return files;
    }

    /// The paths under which these bytes were saved.
    std::vector<std::string> copiesOf(const Bytes& bytes) const {
        std::vector<std::string> paths;
        // The map is sorted by path, so tests can give the copies in a fixed order.
        for (const auto& [path, content] : saved()) {
            if (content == bytes) paths.push_back(path);
        }
        return paths;
    }

    TempDir folder;
    /// Variables for the run, each followed by a space.
    std::string environment;
};

TEST_F(RecoverScript, ReturnsEveryJpegOfARealDiskImage) {
    unpackForensicsSample(folder / "disk.img");
    ASSERT_EQ(recover("disk.img out"), 0) << textOf(folder / "stderr");

    int jpegs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(forensicsSampleFiles())) {
        if (entry.path().extension() != ".jpg" && entry.path().extension() != ".JPG") continue;
        ++jpegs;
        // In the sample, folders whose name ends in 2 hold the files that are deleted in the
        // image.
        const bool deleted = entry.path().parent_path().string().ends_with("2");
        // Exactly one path is allowed, so a file that is also carved a second time fails the test.
        EXPECT_THAT(copiesOf(readFile(entry)),
                    ElementsAre(fs::path(deleted ? "deleted" : "live") / entry.path().filename()));
    }
    // Guards against a loop that passes because it found few files or none.
    EXPECT_EQ(jpegs, 9);
}

TEST_F(RecoverScript, SortsAFormattedCardIntoFolders) {
    const Album album{cameraPhoto(0), cameraPhoto(1), cameraPhoto(2), cameraPhoto(3), cameraPhoto(4)};
    const Card card = makeCard(folder / "card.img", album, {.scatter = Scatter::EveryFifth, .size = 16 << 20});
    Bytes image = readFile(card.image);
    const Bytes raw = nefFile();
    // Puts the raw file into clusters that no photo uses, near the end of the free space.
    put(image, card.geometry.positionOf(card.freeClusters.last() - 20).value(), raw);
    // Destroys the end of the first photo's last run, from two clusters before its final one, so
    // that it can only be saved in part.
    put(image, card.geometry.positionOf(card.layouts[0].back().last() - 2).value(), noise(3 * 4096));
    writeFile(card.image, image);

    ASSERT_EQ(recover("card.img out"), 0) << textOf(folder / "stderr");
    EXPECT_THAT(copiesOf(album[1]), ElementsAre(testing::StartsWith("carved/")));
    EXPECT_THAT(copiesOf(album[4]), ElementsAre(testing::StartsWith("reassembled/")));
    EXPECT_THAT(copiesOf(raw), ElementsAre(testing::MatchesRegex("carved/.*nef")));
    // Five photos and the raw file make six, and the damaged first photo is the one in partial/.
    EXPECT_THAT(textOf(folder / "stdout"), testing::AllOf(HasSubstr("Saved 6 files"), HasSubstr("1  partial/")));
}

TEST_F(RecoverScript, KeepsHostileNamesInTheFolderAndOverwritesNothing) {
    const Bytes photo = cameraPhoto(0);
    FatVolume volume(2048);
    // The name has 13 characters, just what one long-name entry of FAT holds. The time is even
    // because FAT stores seconds in steps of two.
    volume.addFile("ABCDEFGHx.jpg", photo, 1'500'000'000);
    volume.addFile("empty.nef", {});
    Bytes image = volume.bytes();
    const size_t name = ByteView(image).text().find(utf16LeBytes(u"ABCDE"));
    put(image, name, bytesOf(utf16LeBytes(u"../..")));
    // A long-name entry keeps characters 1 to 5 at offset 1 and 6 to 11 at offset 14, which is 13
    // bytes further on. This overwrites F, G and H, so the name becomes two dots, a slash, two
    // dots, a slash, a line break, a backslash and x.jpg.
    put(image, name + 13, bytesOf(utf16LeBytes(u"/\n\\")));
    writeFile(folder / "card.img", image);

    ASSERT_EQ(recover("card.img out"), 0);
    // The second run meets the files of the first and must number its own.
    ASSERT_EQ(recover("card.img out"), 0);
    // The leading dot, both slashes, the line break and the backslash have each become an
    // underscore. The numbered copy comes first because a space sorts before a dot.
    EXPECT_THAT(copiesOf(photo), ElementsAre("live/_._..___x (2).jpg", "live/_._..___x.jpg"));
    EXPECT_THAT(copiesOf({}), ElementsAre("live/empty (2).nef", "live/empty.nef"));
    EXPECT_EQ(run("stat -c %Y " + shellWord(folder / "out/live/_._..___x.jpg")), bytesOf("1500000000\n"));
    EXPECT_TRUE(fs::exists(folder / "out/corvane-2.log"));
}

TEST_F(RecoverScript, SaysWhatWentWrong) {
    FatVolume volume(2048);
    volume.addFile("a.jpg", cameraPhoto(0));
    Bytes image = volume.bytes();
    writeFile(folder / "card.img", image);
    // The file was the first one added, so the half that remains still holds it.
    image.resize(image.size() / 2);
    writeFile(folder / "cut.img", image);
    writeFile(folder / "blank.img", Bytes(1 << 20));
    fs::create_directory(folder / "blocked");
    // A plain file where the script needs a folder, so that nothing can be saved under live/.
    writeFile(folder / "blocked/live", {});

    // The order does not matter to the statuses, but the cases share the folder out, and only the
    // cut image may put a file there.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"blank.img out", 0, ""},
        {"card.img", 2, "Usage:"},
        {"absent.img out", 1, "absent.img does not exist."},
        {"tmp out", 1, "cannot be read as a drive or a disk image."},
        {"card.img blocked", 1, "a.jpg could not be saved"},
        {"cut.img out", 0, ""},
    };
    for (const auto& [arguments, status, sentence] : cases) {
        EXPECT_EQ(recover(arguments), status) << arguments;
        EXPECT_THAT(textOf(folder / "stderr"), HasSubstr(sentence));
    }
    EXPECT_THAT(saved(), ElementsAre(testing::Key("live/a.jpg"))) << "what the cut image still held";
}

TEST_F(RecoverScript, HoldsTheStoreOfOnePartitionAtATimeAndLeavesNoMoreWhenKilled) {
    // 300 logical partitions of one sector, each of which gets a store, on a disk of 4 MiB.
    writeFile(folder / "chain.img", chainedLogicalPartitions(8192, 300));
    // Notes the size of tmp every 20 ms until 200 partitions are reported or the script has ended.
    // It then kills the script's children rather than the script, and waits until they are gone,
    // so that the size written to left is final. Last it removes what the killed program could
    // not, because recover wants tmp empty.
    const std::string sampleThenKill =
        "until [ \"$(grep -c ^Partition stdout)\" -ge 200 ] || ! kill -0 $!; do\n"
        "  du -sb tmp | cut -f1 >>sizes; sleep 0.02\n"
        "done\n"
        "pkill -KILL -P $!; while pgrep -P $! >/dev/null; do sleep 0.02; done\n"
        "grep -c ^Partition stdout >shown; du -sb tmp | cut -f1 >left; rm -r tmp/*";
    recover("chain.img out", sampleThenKill);
    // Makes sure the run got far enough: with stores that piled up, 200 of them would be far above
    // the limit below.
    ASSERT_GE(std::stoi(textOf(folder / "shown")), 200) << textOf(folder / "stderr");

    // One segment, and 64 KiB for everything else in the folder.
    constexpr int64_t kOneStore = SegmentStateManager::kDefaultSegmentSize + (64 << 10);
    std::istringstream sizes(textOf(folder / "sizes"));
    int64_t peak = 0;
    for (int64_t size = 0; sizes >> size;) peak = std::max(peak, size);
    EXPECT_LE(peak, kOneStore);
    EXPECT_LE(std::stoll(textOf(folder / "left")), kOneStore);
}

TEST_F(RecoverScript, ReadsTheIncompleteLastSectorOfAnImage) {
    // 479 of 512 bytes leaves the last sector 33 bytes short.
    const Bytes photo = endingInSector(cameraPhoto(0), 479);
    ASSERT_EQ(photo.size() % 512, 479u);
    Bytes blank(1 << 20);
    // The blank part is a whole number of sectors, so the photo starts on a sector and ends in the
    // incomplete one.
    append(blank, photo);
    writeFile(folder / "blank.img", blank);
    Bytes disk = partitionedDisk(8192, "start=2048, size=4096, type=c");
    // The partition covers sectors 2048 to 6143, and the photo is added behind the end of the
    // disk, so it belongs to no partition.
    append(disk, photo);
    writeFile(folder / "gap.img", disk);
    FatVolume volume(8192);
    volume.addFile("a.jpg", photo);
    Bytes card = volume.bytes();
    // Ends the image 1000 bytes before the photo does. As 479 - 1000 + 1024 is 503, this image too
    // stops within a sector.
    card.resize(ByteView(card).text().find(ByteView(photo).text()) + photo.size() - 1000);
    writeFile(folder / "cut.img", card);

    for (const char* image : {"blank.img", "gap.img"}) {
        // Otherwise the photo saved from the previous image would be counted as well.
        fs::remove_all(folder / "out");
        EXPECT_EQ(recover(std::string(image) + " out"), 0) << textOf(folder / "stderr");
        EXPECT_THAT(copiesOf(photo), ElementsAre(testing::StartsWith("carved/"))) << image;
    }
    fs::remove_all(folder / "out");
    EXPECT_EQ(recover("cut.img out"), 0) << textOf(folder / "stderr");
    // Every byte that the image still has must be kept, with nothing added to fill the gap.
    EXPECT_THAT(saved(), ElementsAre(testing::Pair("partial/a.jpg", Bytes(photo.begin(), photo.end() - 1000))));
}

TEST_F(RecoverScript, CutsTheSearchOfAWindowShortWithinItsTimeAndSaysSo) {
    // Every header is a candidate for every other, which makes the search slow; its time is made small too.
    makeHeaderWindow(folder / "headers.img", 32 << 20, 1);
    // The JVM reads this variable itself, so the script needs no option for it. 32 MiB at 0.05
    // seconds each give 1.6 seconds, which the message shows as 2.
    environment = "JAVA_TOOL_OPTIONS=-Dcorvanerescue.searchSecondsPerMiB=0.05 ";

    EXPECT_EQ(recover("headers.img out"), 1);
    EXPECT_THAT(textOf(folder / "stderr"),
                HasSubstr("Partition 1: the search for missing pieces of photos was cut short "
                          "after 2 seconds, so photos may be missing from reassembled/."));
    const std::string log = textOf(folder / "out/corvane.log");
    const size_t timedOut = log.find("Fragweaving timed out: ");
    ASSERT_NE(timedOut, log.npos);
    // 23 is the length of the text searched for. stoi stops at the decimal point, so anything
    // below 4 seconds passes.
    EXPECT_LE(std::stoi(log.substr(timedOut + 23)), 3) << "the search ends soon after its time";
    EXPECT_THAT(saved(), Contains(Key(StartsWith("partial/")))) << "the headers are kept";
}

TEST_F(RecoverScript, StopsAtCtrlC) {
    writeFile(folder / "large.img", {});
    fs::resize_file(folder / "large.img", int64_t{64} << 30);
    EXPECT_EQ(
        recover("large.img out", "until grep -qs Partition stdout || ! kill -0 $!; do sleep 0.1; done; kill -INT $!"),
        1);
    EXPECT_THAT(textOf(folder / "stderr"), HasSubstr("Stopped before the whole medium was scanned."));
}

}  // namespace
}  // namespace Reassembly::test
