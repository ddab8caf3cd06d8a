/*
 * Runs WindowsDriveInfo against a scripted DriveSystem, so that letters, disks and device notices
 * all come from the test. The fixture gives the script away to `drives` but keeps a reference,
 * through which a test swaps the disks and calls the stored listener. The lists exist once
 * startDriveNotification has run.
 */
#include "disk/drives/WindowsDriveInfo.h"

#include <gmock/gmock.h>

#include "support/DiagnosticCapture.h"

namespace Reassembly {
namespace {

using namespace platform;
using testing::ElementsAre;
using enum DeviceEvent::What;
using enum DeviceEvent::Device;

/// A fixed C, a CD-ROM D without a file system, and Q. `watch` returns at once and leaves the events to the test.
struct ScriptedSystem : DriveSystem {
    // Bit 0 stands for A, so bits 2, 3 and 16 give C, D and Q.
    Letters logicalDrives() override { return {1 << 2 | 1 << 3 | 1 << 16}; }
    std::vector<PhysicalDisk> physicalDisks() override { return disks; }
    std::u16string volumePath(char16_t letter) override { return {u'/', letter}; }
    std::vector<VolumeExtent> volumeExtents(char16_t) override { return {{0, 1 << 20}}; }
    std::u16string volumeLabel(char16_t) override { return u"PHOTOS"; }
    // D reports no volume size, which makes the size query fall back to the 2000 of deviceSize.
    uint64_t volumeTotalBytes(char16_t letter) override { return letter == u'D' ? 0 : 1000; }
    uint64_t deviceSize(const std::u16string&) override { return 2000; }
    DriveType driveType(char16_t letter) override { return letter == u'D' ? DriveType::CdRom : DriveType::Fixed; }
    bool watch(const Listener& listener) override {
        notify = listener;
        return false;
    }
    void stopWatching() override {}

    std::vector<PhysicalDisk> disks{{0, u"/disk0"}, {1, u"/disk1"}};
    Listener notify;
};

struct DriveInfo : testing::Test {
    test::DiagnosticCapture log;
    std::unique_ptr<ScriptedSystem> owned = std::make_unique<ScriptedSystem>();
    // Has to stand between `owned` and `drives`: members are initialised in this order, and the
    // move leaves `owned` null.
    ScriptedSystem& system = *owned;
    WindowsDriveInfo drives{std::move(owned)};
};

TEST_F(DriveInfo, AnswersByNameOnceStarted) {
    EXPECT_FALSE(drives.getAvailableDrives());
    EXPECT_EQ(drives.getDevicePath(u"C"), u"C");

    EXPECT_EQ(drives.startDriveNotification(), 1) << "no notices, but the lists are there";
    EXPECT_THAT(drives.getAvailableDrives().value(),
                ElementsAre(u"C", u"D", u"PhysicalDrive0", u"PhysicalDrive1", u"Q"));
    // The last case is a name that is not in the list. It comes back as its own path, with size 0.
    const std::tuple<std::u16string, std::u16string, DriveKind, uint64_t> cases[] = {
        {u"C", u"/C", DriveKind::Volume, 1000},
        {u"D", u"/D", DriveKind::Other, 2000},
        {u"PhysicalDrive1", u"/disk1", DriveKind::PhysicalDisk, 2000},
        {u"card.img", u"card.img", DriveKind::PhysicalDisk, 0},
    };
    for (const auto& [name, path, kind, size] : cases) {
        EXPECT_EQ(drives.getDevicePath(name), path);
        EXPECT_EQ(drives.getDriveKind(name), kind);
        EXPECT_EQ(drives.getDriveSizeLowLevel(name), size);
    }
}

TEST_F(DriveInfo, FollowsWhatComesAndGoes) {
    drives.startDriveNotification();
    system.notify({Arrival, Other});
    EXPECT_FALSE(drives.hasChanged());

    system.disks = {{2, u"/stick"}};
    // 0x30 covers E and F, of which F alone is expected in the list. The A of the next notice is
    // not expected either.
    system.notify({Arrival, Volume, 0x30});
    system.notify({Arrival, Volume, 0x01, true});
    EXPECT_TRUE(drives.hasChanged());
    EXPECT_THAT(drives.getAvailableDrives().value(), ElementsAre(u"C", u"D", u"F", u"PhysicalDrive2", u"Q"));
    EXPECT_FALSE(drives.hasChanged());

    // 0x38 covers D, E and F; that E was not listed does no harm.
    system.notify({Removal, Volume, 0x38});
    EXPECT_THAT(drives.getAvailableDrives().value(), ElementsAre(u"C", u"PhysicalDrive2", u"Q"));
}

}  // namespace
}  // namespace Reassembly
