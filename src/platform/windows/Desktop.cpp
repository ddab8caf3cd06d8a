#include "platform/Desktop.h"

#include "platform/windows/Explorer.h"
#include "platform/windows/Win32.h"

// After windows.h.
#include <shlobj.h>

namespace Reassembly::platform {
namespace {

std::u16string takePath(PIDLIST_ABSOLUTE item) {
    wchar_t path[MAX_PATH] = L"";
    if (!::SHGetPathFromIDListW(item, path)) path[0] = L'\0';
    if (IMalloc* allocator = nullptr; SUCCEEDED(::SHGetMalloc(&allocator))) {
        allocator->Free(item);
        allocator->Release();
    }
    return fromNative(path);
}

}  // namespace

int enableLowFragmentationHeap() {
    ULONG lowFragmentation = 2;
    const bool enabled = ::HeapSetInformation(::GetProcessHeap(), HeapCompatibilityInformation, &lowFragmentation,
                                              sizeof lowFragmentation);
    return enabled ? 0 : static_cast<int>(::GetLastError());
}

ExecutionState keepAwake(bool awake) {
    return static_cast<ExecutionState>(::SetThreadExecutionState(ES_CONTINUOUS | (awake ? ES_SYSTEM_REQUIRED : 0)));
}

std::u16string chooseFolder(const std::u16string& title) {
    const std::wstring nativeTitle = toNative(title);
    BROWSEINFOW request{};
    request.hwndOwner = ::GetDesktopWindow();
    request.lpszTitle = nativeTitle.c_str();
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_NEWDIALOGSTYLE;

    // The new style of dialog needs COM on its thread.
    const bool startedCom = SUCCEEDED(::CoInitialize(nullptr));
    const PIDLIST_ABSOLUTE choice = ::SHBrowseForFolderW(&request);
    const std::u16string folder = choice ? takePath(choice) : u"";
    if (startedCom) ::CoUninitialize();
    return folder;
}

bool openFolder(const std::filesystem::path& folder) {
    auto command = explorerCommand(folder);
    if (!command) return false;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(command->program.c_str(), command->commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace Reassembly::platform
