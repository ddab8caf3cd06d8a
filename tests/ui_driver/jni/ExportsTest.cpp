/*
 * Checks the JNI library from outside: its exported symbols with nm, and its behaviour by running
 * Java programs on images built here. In the tests that recover photos, expect makes a photo,
 * stores a copy under the number of the state it must be found in, and returns the bytes for the
 * image. The Java program is then given the image, the name of the file system and the folder of
 * expected files. A test passes only if the JVM's output holds no warning.
 */
#include <gmock/gmock.h>

#include "support/NtfsVolume.h"
#include "support/Volumes.h"
#include "support/cards/Card.h"
#include "ui_driver/jni/Jvm.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

namespace fs = std::filesystem;

/// Past 2038, where seconds no longer fit in 32 bits. HFS+ dates end in 2040.
constexpr std::time_t kLateTime = 2'200'000'000;

struct Exports : testing::Test {
    /// Runs one of the programs in tests/java, with no desktop programs on its PATH.
    static void java(const std::string& program, const std::vector<fs::path>& arguments) {
        // The path of java is looked up first, because the command itself runs with a PATH on
        // which nothing can be found.
        std::string command =
            "cd " + shellWord(CORVANE_DATA_DIR) + " && java=$(command -v java) && PATH=/none " + kJvmEnvironment +
            "$java -Xcheck:jni -Djava.awt.headless=true -Djava.library.path=" + shellWord(CORVANE_BUILD_DIR) + " -cp " +
            shellWord(CORVANE_BUILD_DIR "/*") + " corvanerescue.test." + program;
        for (const fs::path& argument : arguments) command += " " + shellWord(argument);
        // -Xcheck:jni writes its warnings to the standard output, and goes on.
        const Bytes output = run(command);
        EXPECT_THAT(std::string(ByteView(output).text()), testing::Not(testing::HasSubstr("WARNING")));
    }

    /// Notes the next file that must be found in a state.
    Bytes expect(int state, const std::string& name) {
        const Bytes photo = cameraPhoto(photos);
        // The number is the one cameraPhoto was given and counts on across states, so equal names
        // do not collide: five photos with an empty name in states 2 and 3 become 2/0-, 2/1-,
        // 2/2-, 2/3- and 3/4-.
        const fs::path file = expected / std::to_string(state) / concatenate(photos++, "-", name);
        fs::create_directories(file.parent_path());
        writeAt(file, photo);
        return photo;
    }

    static void writeAt(const fs::path& file, ByteView bytes) {
        writeFile(file, bytes);
        // Gives the file the same time that the tests pass to addFile, so that dates can be
        // compared as well as contents.
        run(concatenate("touch -d @", kLateTime, " ", shellWord(file)));
    }

    TempDir expected;
    int photos = 0;
};

TEST_F(Exports, AreTheOnlySymbolsOfTheLibrary) {
    const std::string symbols = "nm -D --defined-only " + shellWord(CORVANE_BUILD_DIR "/libcorvane.so");
    EXPECT_EQ(run(symbols + " | wc -l"), bytesOf("71\n"));
    // The same count as for all symbols, so none has a name of another form.
    EXPECT_EQ(run(symbols + " | grep -c ' T Java_corvanerescue_ClsKVXDriver_'"), bytesOf("71\n"));
}

TEST_F(Exports, RecoverAFatVolume) {
    FatVolume volume(16384, "-F 16 -s 4");
    volume.addFile("Größe 写真.jpg", expect(0, "Größe 写真.jpg"), kLateTime);
    // Expected as a photo for its contents, despite its extension; the next file is the reverse,
    // and so has no call of expect.
    volume.addFile("really a photo.txt", expect(0, "really a photo.txt"), kLateTime);
    volume.addFile("no photo.jpg", prose(5000));
    volume.addFile("deleted photo.jpg", expect(4, "deleted photo.jpg"), kLateTime);
    volume.remove("deleted photo.jpg");
    java("WholeRun", {volume.image(), "Fat16", expected.path()});
}

TEST_F(Exports, RecoverAnNtfsVolume) {
    NtfsVolume volume(8192);
    volume.addFile("live 写😀.jpg", expect(0, "live 写😀.jpg"), kLateTime);
    volume.remove(volume.addFile("deleted.jpg", expect(4, "deleted.jpg"), kLateTime));
    java("WholeRun", {volume.image(), "NTFS", expected.path()});
}

TEST_F(Exports, RecoverAnHfsPlusVolume) {
    const TempDir contents;
    // The source file is dated too, since the disk image is made from this folder.
    writeAt(contents / "写真.jpg", expect(0, "写真.jpg"));
    // The image lies beside the numbered state folders, not in one of them.
    writeFile(expected / "image", appleDisk(contents.path()));
    java("WholeRun", {expected / "image", "HFS+", expected.path()});
}

TEST_F(Exports, RecoverAFormattedCard) {
    Album album;
    // The fifth photo is the scattered one, hence its different state. The names are empty because
    // formatting leaves none to expect.
    for (const int state : {2, 2, 2, 2, 3}) album.push_back(expect(state, ""));
    const Card card = makeCard(expected / "image", album, {.scatter = Scatter::EveryFifth, .size = 16 << 20});
    java("WholeRun", {card.image, "Fat16", expected.path()});
}

TEST_F(Exports, ShowProgressAndHonourAStop) {
    writeFile(expected / "image", {});
    // Growing an empty file leaves a hole, so 16 GiB take next to no space but still have to be
    // read through.
    fs::resize_file(expected / "image", int64_t{16} << 30);
    java("Stopping", {expected / "image", expected / "store"});
}

TEST_F(Exports, SurviveAnyOrderAndAnyArguments) {
    FatVolume volume(512);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        volume.addFile(name, encodeJpeg(cropPhoto(scoringPhotos()[0], {160, 120}, 1)));
    // Leaves the program both live files and a deleted one to work with.
    volume.remove("c.jpg");
    java("AnyOrder", {volume.image(), expected.path()});
}

}  // namespace
}  // namespace Reassembly::test
