#include "platform/Files.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/linux/FileDescriptor.h"

namespace Reassembly::platform {

std::filesystem::path pathFromUtf8(std::string_view path) {
    return path;
}

std::string mappingName(const std::filesystem::path& path) {
    return path.string();
}

bool reserveFileSpace(const std::filesystem::path& path, int64_t size) {
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file) return false;
    int error = EINTR;
    while (error == EINTR) error = ::posix_fallocate(file.get(), 0, size);
    return error == 0;
}

}  // namespace Reassembly::platform
