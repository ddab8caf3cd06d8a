#include "platform/windows/Explorer.h"

#include "platform/windows/Win32.h"

namespace Reassembly::platform {

std::optional<ExplorerCommand> explorerCommand(const std::filesystem::path& folder) {
    // The explorer's options begin with a slash, which an absolute path with backslashes does not have.
    std::error_code error;
    std::wstring argument = std::filesystem::absolute(folder, error).make_preferred();
    if (argument.find(L'"') != std::wstring::npos || !std::filesystem::is_directory(argument, error)) {
        return std::nullopt;
    }
    if (argument.ends_with(L'\\')) argument += L'.';  // A backslash would escape the closing quote.

    wchar_t windows[MAX_PATH];
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    const std::wstring program = std::filesystem::path(windows) / L"explorer.exe";
    return ExplorerCommand{program, L'"' + program + L"\" \"" + argument + L'"'};
}

}  // namespace Reassembly::platform
