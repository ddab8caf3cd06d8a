#include "support/MountedNtfs.h"

#include <sstream>

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {

bool MountedNtfs::isAvailable() {
    try {
        const TempDir folder;
        MountedNtfs volume(folder / "probe.img", 4 << 20, 4096);
        volume.mount();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

MountedNtfs::MountedNtfs(std::filesystem::path image, int64_t bytes, int32_t clusterSize)
    : image_(std::move(image)), clusterSize_(clusterSize) {
    std::filesystem::create_directory(mountPoint_);
    run(concatenate("rm -f ", shellWord(image_), " && truncate -s ", bytes, ' ', shellWord(image_)));
    makeFileSystem();
}

MountedNtfs::~MountedNtfs() {
    try {
        unmount();
    } catch (const std::exception&) {
        // The folder cannot be deleted while mounted; nothing more can be done here.
    }
}

const std::filesystem::path& MountedNtfs::mount() {
    if (!isMounted_) run("ntfs-3g " + shellWord(image_) + ' ' + shellWord(mountPoint_));
    isMounted_ = true;
    return mountPoint_;
}

void MountedNtfs::unmount() {
    if (isMounted_) run("fusermount -u " + shellWord(mountPoint_));
    isMounted_ = false;
}

void MountedNtfs::reformat() {
    unmount();
    makeFileSystem();
}

void MountedNtfs::makeFileSystem() {
    // -f: quick, so the clusters keep what they held.
    run(concatenate("mkntfs -F -f -q -c ", clusterSize_, ' ', shellWord(image_), " 2>/dev/null"));
}

io::FileLayout MountedNtfs::clustersOf(const std::string& path) const {
    // The runs are rows of three hexadecimal numbers, VCN LCN length, under a line that begins "Runlist:". A file in
    // many pieces has several such lists, one for each of its extents.
    const Bytes listing = run("ntfsinfo -v -F " + shellWord("/" + path) + ' ' + shellWord(image_) + " 2>/dev/null");
    std::istringstream lines{std::string(ByteView(listing).text())};
    std::vector<std::pair<int64_t, io::BlockRange>> runs;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string vcn, lcn, length;
        if (!(words >> vcn >> lcn >> length) || !vcn.starts_with("0x") || !lcn.starts_with("0x")) continue;
        const int64_t first = std::stoll(lcn, nullptr, 16);
        runs.push_back({std::stoll(vcn, nullptr, 16), {first, first + std::stoll(length, nullptr, 16) - 1}});
    }
    std::ranges::sort(runs, {}, &decltype(runs)::value_type::first);
    io::FileLayout layout;
    for (const auto& run : runs) layout.append(run.second);
    return layout;
}

}  // namespace Reassembly::test
