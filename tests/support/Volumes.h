#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "io/FileLayout.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

// Media made by other people's tools, with no need for root or a mount. Everything here throws when a tool fails.

namespace Reassembly::test {

/// A FAT volume in an image file, made by mkfs.vfat and filled by mtools. Paths are UTF-8, without a leading slash.
class FatVolume {
public:
    static constexpr std::time_t kDefaultTime = 1'600'000'000;

    /// `options` go to mkfs.vfat, such as "-F 16 -s 4 -n CARD".
    explicit FatVolume(int64_t kibibytes, const std::string& options = "");
    /// The same, in an image file of the caller's, which stays when this goes.
    FatVolume(std::filesystem::path image, int64_t kibibytes, const std::string& options);

    void makeFolder(const std::string& path);
    void addFile(const std::string& path, ByteView content, std::time_t modified = kDefaultTime);
    /// Copies what a folder of the host holds into the root, all in one go.
    void addTree(const std::filesystem::path& folder);
    /// Deletes a file, or a folder with all that it holds. Its clusters are the first to be used again, so a larger
    /// file that is added next becomes fragmented.
    void remove(const std::string& path);
    /// Deletes many files at once, without forgetting the allocation hint.
    void removeAll(const std::vector<std::string>& paths);
    /// Makes the next copy take the first free clusters, as after a deletion. FAT32 keeps a hint of where the last
    /// allocation ended, and mtools goes on from there.
    void forgetAllocationHint();
    /// Formats the volume again, as a quick format does: the tables and the root folder are new, the data stay.
    void reformat();

    /// The clusters of a file, in its order, as mtools reads them from the table.
    [[nodiscard]] io::FileLayout clustersOf(const std::string& path) const;
    [[nodiscard]] std::vector<io::FileLayout> clustersOf(const std::vector<std::string>& paths) const;

    /// As mtools counts them.
    [[nodiscard]] int64_t freeBytes() const;
    [[nodiscard]] const std::filesystem::path& image() const { return image_; }
    [[nodiscard]] Bytes bytes() const { return readFile(image_); }

private:
    Bytes mtools(const std::string& tool, const std::string& arguments, ByteView input = {}) const;

    TempDir folder_;
    std::filesystem::path image_ = folder_ / "volume.img";
    std::string format_;
};

/// An empty disk that sfdisk has partitioned by a script, such as "label: gpt\n start=2048, size=4096".
[[nodiscard]] Bytes partitionedDisk(int64_t sectors, const std::string& script);

/// A disk with an Apple partition map, one partition of which is an HFS+ volume with the contents of a folder
/// that is not empty.
[[nodiscard]] Bytes appleDisk(const std::filesystem::path& folder);

/// Unpacks the disk image of Debian's forensics-samples-vfat into `image`. The files that were put on it are under
/// `forensicsSampleFiles`; those in the folders whose names end in 2 were then deleted. Debian has
/// rewritten the PNG files there, so their bytes are not those on the image.
void unpackForensicsSample(const std::filesystem::path& image);
[[nodiscard]] std::filesystem::path forensicsSampleFiles();

}  // namespace Reassembly::test
