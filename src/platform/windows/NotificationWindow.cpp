#include "platform/windows/NotificationWindow.h"

#include <dbt.h>
#include <shlobj.h>

#include "platform/windows/DiskInterfaces.h"
#include "utils/Diagnostics.h"

namespace Reassembly::platform {
namespace {

constexpr int kShellSources = 0x2381F;

bool failed(const char* call) {
    announce(call, "() failed, le = ", ::GetLastError());
    return false;
}

std::optional<DeviceEvent> deviceEventOf(WPARAM code, const DEV_BROADCAST_HDR* broadcast) {
    using enum DeviceEvent::What;
    if (code == DBT_CONFIGCHANGED) return DeviceEvent{ConfigurationChanged};
    if (!broadcast || (code != DBT_DEVICEARRIVAL && code != DBT_DEVICEREMOVECOMPLETE)) return std::nullopt;

    DeviceEvent event{code == DBT_DEVICEARRIVAL ? Arrival : Removal};
    if (broadcast->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        event.device = DeviceEvent::Device::Disk;
    } else if (broadcast->dbch_devicetype == DBT_DEVTYP_VOLUME) {
        const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(broadcast);
        event.device = DeviceEvent::Device::Volume;
        event.letters = volume->dbcv_unitmask;
        event.mediaOnly = (volume->dbcv_flags & DBTF_MEDIA) != 0;
    }
    return event;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* listener = reinterpret_cast<const DriveSystem::Listener*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (listener && message == WM_DEVICECHANGE) {
        if (const auto event = deviceEventOf(wParam, reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam))) {
            (*listener)(*event);
        }
    } else if (listener && message == NotificationWindow::kShellMessage) {
        (*listener)({DeviceEvent::What::MediaChanged});
    } else {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    return TRUE;
}

}  // namespace

bool NotificationWindow::run(const DriveSystem::Listener& listener) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kName;
    if (!::RegisterClassA(&windowClass)) return failed("RegisterClassA");

    const HWND window =
        ::CreateWindowExA(WS_EX_TOPMOST, kName, kName, 0, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
    const bool ready = window ? registerFor(window) : failed("CreateWindowExA");
    if (ready) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listener));
        for (MSG message; ::GetMessageA(&message, window, 0, 0) > 0;) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }

    deregister();
    if (window) ::DestroyWindow(window);
    ::UnregisterClassA(kName, windowClass.hInstance);
    return ready;
}

bool NotificationWindow::registerFor(HWND window) {
    const SHChangeNotifyEntry everything{.pidl = nullptr, .fRecursive = TRUE};
    shellNotification_ = ::SHChangeNotifyRegister(window, kShellSources, SHCNE_MEDIAINSERTED | SHCNE_MEDIAREMOVED,
                                                  kShellMessage, 1, &everything);

    DEV_BROADCAST_DEVICEINTERFACE_A disks{};
    disks.dbcc_size = sizeof disks;
    disks.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    disks.dbcc_classguid = kDiskInterfaceClass;
    deviceNotification_ = ::RegisterDeviceNotificationA(window, &disks, DEVICE_NOTIFY_WINDOW_HANDLE);
    return deviceNotification_ != nullptr || failed("RegisterDeviceNotificationA");
}

void NotificationWindow::deregister() {
    if (const ULONG id = shellNotification_.exchange(0)) ::SHChangeNotifyDeregister(id);
    if (const HDEVNOTIFY handle = deviceNotification_.exchange(nullptr)) ::UnregisterDeviceNotification(handle);
}

}  // namespace Reassembly::platform
