#include "platform/Files.h"

#include "platform/windows/Win32.h"
#include "utils/Unicode.h"

namespace Reassembly::platform {
namespace {

class WindowsMappableFile final : public MappableFile {
public:
    explicit WindowsMappableFile(FileHandle file) : file_(std::move(file)) {}
    Handle handle() const override { return file_.get(); }

private:
    FileHandle file_;
};

FileHandle openForWriting(const std::filesystem::path& path, DWORD disposition) {
    return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

/// Windows allocates the clusters when it moves a file's end: a file is sparse only on request.
bool reserve(const FileHandle& file, int64_t size) {
    return ::SetFilePointerEx(file.get(), {.QuadPart = size}, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get());
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view path) {
    return toNative(toUtf16(path));
}

std::unique_ptr<MappableFile> createMappableFile(const std::filesystem::path& path, int64_t size) {
    FileHandle file = openForWriting(path, CREATE_NEW);
    if (!file) return nullptr;
    if (reserve(file, size)) return std::make_unique<WindowsMappableFile>(std::move(file));
    ::DeleteFileW(path.c_str());
    return nullptr;
}

std::unique_ptr<MappableFile> openMappableFile(const std::filesystem::path& path) {
    FileHandle file = openForWriting(path, OPEN_EXISTING);
    return file ? std::make_unique<WindowsMappableFile>(std::move(file)) : nullptr;
}

}  // namespace Reassembly::platform
