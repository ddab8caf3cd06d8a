#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace Reassembly::platform {

/// The path that a UTF-8 text names.
[[nodiscard]] std::filesystem::path pathFromUtf8(std::string_view path);

/// A file that is open for reading and writing, in order to be mapped into memory.
class MappableFile {
public:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif

    virtual ~MappableFile() = default;
    [[nodiscard]] virtual Handle handle() const = 0;
};

/// Makes a new file and gives it real disk space for all its bytes: a write to the mapping of a sparse file would kill
/// the process when the disk is full. Null when the file exists or there is no room; nothing is left behind then.
[[nodiscard]] std::unique_ptr<MappableFile> createMappableFile(const std::filesystem::path& path, int64_t size);

/// Null when the file cannot be opened.
[[nodiscard]] std::unique_ptr<MappableFile> openMappableFile(const std::filesystem::path& path);

}  // namespace Reassembly::platform
