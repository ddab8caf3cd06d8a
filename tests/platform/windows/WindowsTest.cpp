/*
 * Checks the Windows side of the platform code: text from a storage descriptor, the command line
 * for the Explorer, the process settings, and the hidden window that keeps the drive list current.
 * The last test runs the window's message loop in a second thread and plays the system's part by
 * sending it the messages for arriving and departing volumes. It has to end that loop itself
 * before it can finish.
 */
#include <gmock/gmock.h>

#include <future>

#include "disk/drives/WindowsDriveInfo.h"
#include "platform/Desktop.h"
#include "platform/windows/Explorer.h"
#include "platform/windows/NotificationWindow.h"
#include "platform/windows/StorageDescriptor.h"
#include "support/Bytes.h"
#include "support/Eventually.h"
#include "support/TempDir.h"

// After windows.h.
#include <dbt.h>
#include <shellapi.h>

namespace Reassembly::platform {
namespace {

TEST(StorageDescriptor, OffsetsThatPointOutsideGiveNoText) {
    test::Bytes descriptor(40);
    // The text starts at 40: six letters, a zero at 46, then 12 letters from 47 up to the end at
    // 59 without a closing zero. That name has to stop at the end of the descriptor.
    test::append(descriptor, test::bytesOf({"Vendor\0Unterminated", 19}));
    const auto set = [&](size_t field, uint32_t value) {
        test::putField(descriptor, field, value, 4, ByteOrder::Little);
    };
    set(offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset), 40);
    set(offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset), 47);
    set(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset), 0xFFFFFFFF);
    set(offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType), BusTypeUsb);

    const DeviceIdentity identity = parseStorageDescriptor(descriptor);
    EXPECT_EQ(identity.vendorId, "Vendor");
    EXPECT_EQ(identity.productId, "Unterminated");
    EXPECT_EQ(identity.serialNumber, "");
    EXPECT_EQ(identity.busType, 7u);
}

TEST(Explorer, IsNamedInFullAndGetsTheFolderAsOneArgument) {
    const test::TempDir folder;
    // The Explorer splits its arguments at commas, so a path like this must arrive as a unit.
    const auto awkward = folder / u"a, select & 写";
    std::filesystem::create_directory(awkward);
    // The second path ends in a separator. A backslash right before the closing quote would escape
    // it and spoil the argument.
    for (const auto& path : {awkward, awkward / ""}) {
        const ExplorerCommand command = explorerCommand(path).value();
        EXPECT_TRUE(std::filesystem::path(command.program).is_absolute() && std::filesystem::exists(command.program));

        int count = 0;
        wchar_t** arguments = ::CommandLineToArgvW(command.commandLine.c_str(), &count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::filesystem::path(arguments[1]).lexically_normal() / "", awkward / "");
        ::LocalFree(arguments);
    }
    // A quote in the path would end the quoted argument early and let the rest count as further
    // options, so there is no command at all.
    EXPECT_FALSE(explorerCommand(folder.path().wstring() + L"\" /select,\"x"));
}

TEST(WindowsProcess, SwitchesItsHeapAndStaysAwake) {
    EXPECT_EQ(enableLowFragmentationHeap(), 0);
    EXPECT_NE(keepAwake(true), ExecutionState::Failed);
    // The result is the state before the call, so the first of these two still reports the request
    // above.
    EXPECT_EQ(keepAwake(false), ExecutionState::KeptAwake);
    EXPECT_EQ(keepAwake(false), ExecutionState::MaySleep);
}

TEST(HiddenWindow, TheDriveListFollowsItsMessages) {
    WindowsDriveInfo drives;
    auto loop = std::async(std::launch::async, [&] { return drives.startDriveNotification(); });
    HWND window = nullptr;
    // The window appears only once the other thread has created it, so finding it and posting to
    // it are repeated until the list reports a change.
    EXPECT_TRUE(test::eventually([&] {
        window = ::FindWindowA(NotificationWindow::kName, NotificationWindow::kName);
        ::PostMessageA(window, NotificationWindow::kShellMessage, 0, 0);
        return drives.hasChanged();
    }));

    const auto broadcast = [&](WPARAM code, char letter) {
        // One bit per letter from A on: R is bit 17.
        DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, DWORD{1} << (letter - 'A'), 0};
        ::SendMessageA(window, WM_DEVICECHANGE, code, reinterpret_cast<LPARAM>(&volume));
        EXPECT_TRUE(drives.hasChanged());
        return drives.getAvailableDrives().value();
    };
    EXPECT_THAT(broadcast(DBT_DEVICEARRIVAL, 'R'), testing::IsSupersetOf({u"C", u"R"}));
    EXPECT_FALSE(broadcast(DBT_DEVICEREMOVECOMPLETE, 'R').contains(u"R"));

    EXPECT_EQ(drives.getDevicePath(u"C"), uR"(\\.\C:)");
    EXPECT_EQ(drives.getDriveKind(u"C"), DriveKind::Volume);
    EXPECT_GT(drives.getDriveSizeLowLevel(u"C"), 0u);

    drives.stopDriveNotification();
    ::PostMessageA(window, WM_QUIT, 0, 0);
    // Waits for the other thread, which returns when its message loop has ended.
    EXPECT_EQ(loop.get(), 0);
}

}  // namespace
}  // namespace Reassembly::platform
