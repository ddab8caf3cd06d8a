#pragma once

#include <atomic>

#include "platform/DriveSystem.h"
#include "platform/windows/Win32.h"

namespace Reassembly::platform {

/// A hidden window that receives the system's device broadcasts and the shell's media notifications.
class NotificationWindow {
public:
    static constexpr const char* kName = "WindowsDriveInfo";
    static constexpr UINT kShellMessage = WM_USER + 0x20;

    /// Makes the window and runs its message loop on this thread. False when it cannot be set up.
    bool run(const DriveSystem::Listener& listener);
    /// Withdraws both registrations; the loop goes on. Any thread may call.
    void deregister();

private:
    bool registerFor(HWND window);

    std::atomic<ULONG> shellNotification_ = 0;
    std::atomic<HDEVNOTIFY> deviceNotification_ = nullptr;
};

}  // namespace Reassembly::platform
