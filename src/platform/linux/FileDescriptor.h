/*
 * Gives a POSIX descriptor one owner at a time, with -1 for none, and closes it when that owner
 * goes.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace Reassembly::platform {

/// Owns a file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    // The parameter leaves with the old descriptor and closes it, so assigning an empty
    // FileDescriptor closes the file at once.
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~FileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }

    [[nodiscard]] int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

}  // namespace Reassembly::platform
