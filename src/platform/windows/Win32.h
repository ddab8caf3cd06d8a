#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <string>
#include <utility>

// What the files of this folder share: the system's headers, text in its type, and handles that close themselves.

namespace Reassembly::platform {

inline std::wstring toNative(std::u16string_view text) {
    return {text.begin(), text.end()};
}

inline std::u16string fromNative(std::wstring_view text) {
    return {text.begin(), text.end()};
}

/// Owns what CreateFileW returned.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    ~FileHandle() {
        if (*this) ::CloseHandle(handle_);
    }

    /// Opens a drive, a volume or a file for reading, while others go on using it.
    static FileHandle openShared(std::u16string_view path) {
        return FileHandle(::CreateFileW(toNative(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    }

    [[nodiscard]] HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

    /// Sends the device a request that takes no input. Nothing when it fails or the answer is empty.
    template <class Answer>
    [[nodiscard]] std::optional<Answer> ask(DWORD request) const {
        Answer answer{};
        DWORD bytes = 0;
        const bool answered =
            *this && ::DeviceIoControl(handle_, request, nullptr, 0, &answer, sizeof answer, &bytes, nullptr);
        return answered && bytes > 0 ? std::optional(answer) : std::nullopt;
    }

private:
    HANDLE handle_;
};

}  // namespace Reassembly::platform
