#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Reassembly::platform {

/// The path that a UTF-8 text names.
[[nodiscard]] std::filesystem::path pathFromUtf8(std::string_view path);

/// The narrow name under which Boost.Interprocess finds the file.
[[nodiscard]] std::string mappingName(const std::filesystem::path& path);

/// Gives an existing file real disk space for its first `size` bytes. Writing through a mapping of a sparse file
/// kills the process when the disk is full; after this it cannot.
[[nodiscard]] bool reserveFileSpace(const std::filesystem::path& path, int64_t size);

}  // namespace Reassembly::platform
