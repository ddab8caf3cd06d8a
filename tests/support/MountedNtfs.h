#pragma once

#include <filesystem>
#include <string>

#include "io/FileLayout.h"
#include "support/TempDir.h"

namespace Reassembly::test {

/// An NTFS volume in an image file, made by mkntfs and written by ntfs-3g through FUSE, so that its clusters are
/// chosen by the volume's own allocator. Needs root, or a FUSE that lets the user mount. Everything throws when a tool
/// fails. The image stays when this goes.
class MountedNtfs {
public:
    /// True when this machine can mount a volume through FUSE.
    [[nodiscard]] static bool isAvailable();

    MountedNtfs(std::filesystem::path image, int64_t bytes, int32_t clusterSize);
    MountedNtfs(const MountedNtfs&) = delete;
    MountedNtfs& operator=(const MountedNtfs&) = delete;
    ~MountedNtfs();

    /// Mounts the volume, and returns where. Each mount starts the allocator afresh.
    const std::filesystem::path& mount();
    void unmount();

    /// As a quick format: a new file table over the old data.
    void reformat();

    /// The clusters of a file, in its order, as ntfsinfo reads them from the file table. Needs the volume unmounted.
    [[nodiscard]] io::FileLayout clustersOf(const std::string& path) const;

private:
    void makeFileSystem();

    std::filesystem::path image_;
    int32_t clusterSize_;
    TempDir folder_;
    std::filesystem::path mountPoint_ = folder_ / "mount";
    bool isMounted_ = false;
};

}  // namespace Reassembly::test
