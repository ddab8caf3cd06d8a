/*
 * Creates and opens files for mapping with plain POSIX calls. A new file is handed out only after
 * reserve has secured its disk space; until then a local FileDescriptor owns it, so that each
 * early return closes it.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/linux/FileDescriptor.h"

namespace Reassembly::platform {
namespace {

class LinuxMappableFile final : public MappableFile {
public:
    explicit LinuxMappableFile(FileDescriptor file) : file_(std::move(file)) {}
    Handle handle() const override { return file_.get(); }

private:
    FileDescriptor file_;
};

bool reserve(const FileDescriptor& file, int64_t size) {
    // Asking for more than there is would fill the disk before it fails.
    struct statvfs disk {};
    if (::fstatvfs(file.get(), &disk) == 0 && disk.f_blocks > 0 && disk.f_bfree < size / disk.f_frsize) return false;

    // posix_fallocate returns its error instead of setting errno. Starting with EINTR makes the
    // loop run once, and again after each interruption.
    int error = EINTR;
    while (error == EINTR) error = ::posix_fallocate(file.get(), 0, size);
    return error == 0;
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view path) {
    return path;
}

std::unique_ptr<MappableFile> createMappableFile(const std::filesystem::path& path, int64_t size) {
    // O_EXCL fails on an existing file, so the unlink below can only remove a file that this call
    // has made.
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file) return nullptr;
    if (reserve(file, size)) return std::make_unique<LinuxMappableFile>(std::move(file));
    ::unlink(path.c_str());
    return nullptr;
}

std::unique_ptr<MappableFile> openMappableFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    return file ? std::make_unique<LinuxMappableFile>(std::move(file)) : nullptr;
}

}  // namespace Reassembly::platform
