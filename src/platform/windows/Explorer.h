#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Reassembly::platform {

struct ExplorerCommand {
    std::wstring program;  ///< Its full path, so that no file of that name in the current directory is run.
    std::wstring commandLine;
};

/// How to show a folder in the explorer. Nothing when the path is not a folder's.
[[nodiscard]] std::optional<ExplorerCommand> explorerCommand(const std::filesystem::path& folder);

}  // namespace Reassembly::platform
