#include <gmock/gmock.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <future>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/RawDevice.h"
#include "platform/linux/LinuxDriveSystem.h"
#include "support/Eventually.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "utils/Unicode.h"

namespace Reassembly::platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

std::string textOf(const test::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(LinuxFiles, ANewFileIsNotSparseAndAPipeIsNoMedium) {
    const test::TempDir folder;
    ASSERT_TRUE(createMappableFile(folder / "segment", 1 << 20));
    struct stat status {};
    ASSERT_EQ(::stat((folder / "segment").c_str(), &status), 0);
    // st_blocks counts units of 512 bytes that are really allocated, so a sparse file would stay
    // far below its length.
    EXPECT_GE(status.st_blocks * 512, 1 << 20);

    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A plain open for reading would wait for a writer, and none comes here, so the function has
    // to return without one.
    EXPECT_FALSE(openRawDevice((folder / "pipe").u16string()));
}

struct LinuxDrives : testing::Test {
    /// `place` is "sda" for a disk and "sda/sda1" for a partition.
    void addDevice(const fs::path& place, const std::map<std::string, std::string>& attributes) {
        // As in the real /sys, the attributes lie in a folder tree where a partition is inside its
        // disk, and the class folder has only links into it, all side by side.
        const fs::path folder = root / "sys/devices" / place;
        fs::create_directories(folder);
        fs::create_directories(root / "sys/class/block");
        for (const auto& [name, value] : attributes) test::writeFile(folder / name, test::bytesOf(value + "\n"));
        fs::create_directory_symlink(folder, root / "sys/class/block" / place.filename());
    }

    // Must come before the drive system, which is built from its path.
    test::TempDir root;
    LinuxDriveSystem system{root.path()};
};

TEST_F(LinuxDrives, KeepTheirLettersWhileOthersComeAndGo) {
    addDevice("loop0", {{"size", "0"}});
    addDevice("sdb", {{"size", "9000"}, {"removable", "1"}});
    addDevice("sdb/sdb1", {{"size", "2000"}, {"partition", "1"}, {"start", "2048"}});
    addDevice("sdb/sdb2", {{"size", "3000"}, {"partition", "2"}, {"start", "4096"}});
    fs::create_directories(root / "dev/disk/by-label");
    fs::create_symlink("../../sdb2", root / "dev/disk/by-label/MY\\x20CARD");

    // Bit 0 stands for A, so these are C and D for the two partitions. The loop device of size 0
    // counts as no disk.
    EXPECT_EQ(system.logicalDrives().mask, 0b1100u);
    ASSERT_EQ(system.physicalDisks().size(), 1u);
    EXPECT_EQ(system.deviceSize(system.physicalDisks()[0].path), 9000u * 512);
    // The name of the link has the space escaped as \x20, and the label must have it back.
    EXPECT_EQ(system.volumeLabel(u'D'), u"MY CARD");
    // Only the disk has the removable attribute, so the partition takes it from there.
    EXPECT_EQ(system.driveType(u'D'), DriveType::Removable);
    EXPECT_EQ(system.volumeTotalBytes(u'D'), 3000u * 512);
    // Sizes and starts in /sys are in units of 512 bytes, whatever the sector size of the disk.
    EXPECT_EQ(system.volumeExtents(u'D').at(0).startOffset, 4096 * 512);

    // Removing the link is enough to make the partition disappear, though its folder stays.
    fs::remove(root / "sys/class/block/sdb1");
    addDevice("sda", {{"size", "9000"}});
    addDevice("sda/sda1", {{"size", "1000"}, {"partition", "1"}});
    std::vector<std::pair<DeviceEvent::What, LetterMask>> events;
    system.reportChanges([&](const DeviceEvent& event) { events.emplace_back(event.what, event.letters); });

    using enum DeviceEvent::What;
    // The new sda1 gets the letter C that sdb1 has just given up, so the removal has to be
    // reported before the arrival.
    EXPECT_THAT(events,
                ElementsAre(std::pair(Removal, 0b100u), std::pair(Arrival, 0b100u), std::pair(MediaChanged, 0u)));
    EXPECT_EQ(system.volumePath(u'C'), (root / "dev/sda1").u16string());
    EXPECT_EQ(system.volumePath(u'D'), (root / "dev/sdb2").u16string());
    // sdb keeps number 0, though sda comes first by name.
    EXPECT_EQ(system.volumeExtents(u'C').at(0).diskNumber, 1u);
}

TEST(LinuxLoopDevice, IsNoticedListedAndRead) {
    const test::TempDir folder;
    const test::Bytes image = test::noise(1 << 20);
    test::writeFile(folder / "image", image);
    std::string device;
    try {
        device = textOf(test::run("losetup --find --show --read-only " + test::shellWord(folder / "image")));
        // Drops the line break behind the device path.
        device.pop_back();
    } catch (const std::exception& error) {
        GTEST_SKIP() << "only root may attach a loop device: " << error.what();
    }

    LinuxDriveSystem system;
    std::atomic<bool> noticed = false;
    auto watcher = std::async(std::launch::async, [&] { return system.watch([&](const auto&) { noticed = true; }); });
    // The watcher may not be listening yet when the first event is sent, so the event is repeated
    // until one is noticed. Writing to uevent makes the kernel send it.
    EXPECT_TRUE(test::eventually([&] {
        test::writeFile("/sys/class/block" / fs::path(device).filename() / "uevent", test::bytesOf("change"));
        return noticed.load();
    }));
    system.stopWatching();
    EXPECT_TRUE(watcher.get());

    EXPECT_THAT(system.physicalDisks(), testing::Contains(testing::Field(&PhysicalDisk::path, toUtf16(device))));
    const auto raw = openRawDevice(toUtf16(device));
    // Detached before the assertion, which would leave the test and the device attached.
    test::run("losetup --detach " + device);  // Takes effect when the device is closed.
    ASSERT_TRUE(raw);
    test::Bytes read(raw->length());
    EXPECT_EQ(raw->read(0, read).bytes, 1 << 20);
    EXPECT_TRUE(read == image && raw->identity());
}

/// The PATH holds only the programs that the test puts there.
struct LinuxDesktop : testing::Test {
    // The former PATH is already saved here, because members are initialized before the
    // constructor's body runs.
    LinuxDesktop() { ::setenv("PATH", folder.path().c_str(), true); }
    ~LinuxDesktop() override { ::setenv("PATH", formerPath.c_str(), true); }

    void install(const std::string& name, const std::string& script) {
        // The script needs a PATH of its own, since the inherited one would not lead it to cat, mv
        // or touch.
        test::writeFile(folder / name, test::bytesOf("#!/bin/sh\nPATH=/bin:/usr/bin\n" + script + "\n"));
        fs::permissions(folder / name, fs::perms::owner_all);
    }

    const std::string formerPath = std::getenv("PATH");
    test::TempDir folder;
    // Lets tests and scripts use relative names for the same folder. As the last member it is
    // destroyed before the folder.
    test::CurrentDirectory inFolder{folder.path()};
};

TEST_F(LinuxDesktop, ReportsTheProgramsThatAreMissing) {
    EXPECT_FALSE(openFolder(folder.path()));
    EXPECT_EQ(chooseFolder(u"Title"), u"");
    EXPECT_EQ(keepAwake(true), ExecutionState::Failed);
}

TEST_F(LinuxDesktop, PassesAFolderAsOneArgumentThatIsNoOption) {
    // Written under another name and then renamed, so that the file is complete as soon as it
    // exists.
    install("xdg-open", R"(printf '%s\n' "$@" > part && mv part arguments)");
    fs::create_directory("--help; $(reboot) ä");
    ASSERT_TRUE(openFolder("--help; $(reboot) ä"));
    ASSERT_TRUE(test::eventually([] { return fs::exists("arguments"); }));
    // One line means one argument. The absolute path starts with a slash and not with dashes, and
    // the shell has expanded nothing in it.
    EXPECT_EQ(textOf(test::readFile("arguments")), (fs::current_path() / "--help; $(reboot) ä\n").string());
}

TEST_F(LinuxDesktop, TakesTheChoiceOfTheFirstChooserThatIsThere) {
    install("kdialog", "echo /home/写真");
    EXPECT_EQ(chooseFolder(u"Title"), u"/home/写真");
    // Now zenity is asked first. Its refusal is the user's answer, so kdialog must not be asked
    // afterwards.
    install("zenity", "exit 1");
    EXPECT_EQ(chooseFolder(u"Title"), u"") << "cancelled";
}

TEST_F(LinuxDesktop, HoldsTheInhibitorUntilSleepIsAllowedAgain) {
    // cat runs until its input is closed, so the file exists just as long as the inhibitor is
    // held.
    install("systemd-inhibit", "touch held; cat; rm held");
    // The result is the state before the call, as the second call shows.
    EXPECT_EQ(keepAwake(true), ExecutionState::MaySleep);
    ASSERT_TRUE(test::eventually([] { return fs::exists("held"); }));
    EXPECT_EQ(keepAwake(false), ExecutionState::KeptAwake);
    EXPECT_TRUE(test::eventually([] { return !fs::exists("held"); }));
}

}  // namespace
}  // namespace Reassembly::platform
