#pragma once

#include <string>

#include "support/Bytes.h"
#include "support/TempDir.h"

namespace Reassembly::test {

/// A classic HFS volume in an image file, made by hformat and filled by hcopy, with no need for root or a mount.
/// Paths are Mac Roman, with slashes and without a leading one. Everything throws when a tool fails.
///
/// For HFS+, see `appleDisk`.
class HfsVolume {
public:
    /// 800 KiB is the least.
    explicit HfsVolume(int64_t kibibytes, const std::string& name = "Volume");

    void makeFolder(const std::string& path);
    /// The file's times are those of the call.
    void addFile(const std::string& path, ByteView content);
    /// Once the end of the volume has been reached, new files are spread over the gaps that this leaves.
    void remove(const std::string& path);

    /// As hvol counts them.
    [[nodiscard]] int64_t freeBytes() const;
    [[nodiscard]] const std::filesystem::path& image() const { return image_; }
    [[nodiscard]] Bytes bytes() const { return readFile(image_); }

private:
    Bytes hfsutils(const std::string& command) const;

    TempDir folder_;
    std::filesystem::path image_ = folder_ / "volume.img";
};

}  // namespace Reassembly::test
