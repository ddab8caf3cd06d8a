#include "support/Volumes.h"

#include <fstream>

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int64_t kSector = 512;

std::string onVolume(const std::string& path) {
    return shellWord("::/" + path);
}

}  // namespace

FatVolume::FatVolume(int64_t kibibytes, const std::string& options) {
    run(concatenate("mkfs.vfat --invariant ", options, " -C ", shellWord(image_), ' ', kibibytes));
}

void FatVolume::makeFolder(const std::string& path) {
    mtools("mmd", onVolume(path));
}

void FatVolume::addFile(const std::string& path, ByteView content, std::time_t modified) {
    const auto source = folder_ / "file";
    writeFile(source, content);
    run(concatenate("touch -d @", modified, ' ', shellWord(source)));
    mtools("mcopy -m", shellWord(source) + ' ' + onVolume(path));
}

void FatVolume::addTree(const std::filesystem::path& folder) {
    mtools("mcopy -m -s", shellWord(folder) + "/* " + onVolume(""));
}

void FatVolume::remove(const std::string& path) {
    mtools("mdeltree", onVolume(path));
    forgetAllocationHint();
}

int64_t FatVolume::freeBytes() const {
    const Bytes digits = mtools("mdir", "-a :: | grep 'bytes free' | tr -dc 0-9");
    return std::stoll(std::string(ByteView(digits).text()));
}

Bytes FatVolume::mtools(const std::string& tool, const std::string& arguments) const {
    return run("MTOOLS_SKIP_CHECK=1 " + tool + " -i " + shellWord(image_) + ' ' + arguments);
}

/// FAT32 remembers where the last allocation ended, in its second sector.
void FatVolume::forgetAllocationHint() {
    constexpr int64_t kHintOffset = 492;
    std::fstream file(image_, std::ios::in | std::ios::out | std::ios::binary);
    Bytes start(16 * kSector);
    file.read(reinterpret_cast<char*>(start.data()), std::ssize(start));
    const uint16_t sectorBytes = ByteView(start).u16le(11);
    if (ByteView(start).matches(sectorBytes, "RRaA"))
        file.seekp(sectorBytes + kHintOffset).write("\xFF\xFF\xFF\xFF", 4);
}

Bytes partitionedDisk(int64_t sectors, const std::string& script) {
    const TempDir folder;
    const std::string image = shellWord(folder / "disk.img");
    run(concatenate("truncate -s ", sectors * kSector, ' ', image, " && sfdisk --no-reread --no-tell-kernel ", image),
        bytesOf(script));
    return readFile(folder / "disk.img");
}

Bytes appleDisk(const std::filesystem::path& folder) {
    return run("xorriso -as mkisofs -hfsplus -apm-block-size 512 " + shellWord(folder));
}

void unpackForensicsSample(const std::filesystem::path& image) {
    run("xz -dc /usr/share/forensics-samples/fs.vfat.xz >" + shellWord(image));
}

std::filesystem::path forensicsSampleFiles() {
    return "/usr/share/forensics-samples/original-files";
}

}  // namespace Reassembly::test
