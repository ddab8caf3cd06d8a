/*
 * Makes and changes disk images by running command-line tools on them through `run`. A `FatVolume`
 * keeps its state in the image file, which each tool opens anew, so calls take effect in the order
 * they are made and there is no cached copy to refresh. Paths become quoted shell words before
 * they reach a tool. Whole disks are returned as bytes or unpacked into a file that the caller
 * names.
 */
#include "support/Volumes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int64_t kSector = 512;

// "::" is how mtools names the image given by `-i`. An empty path gives the root.
std::string onVolume(const std::string& path) {
    return shellWord("::/" + path);
}

}  // namespace

FatVolume::FatVolume(int64_t kibibytes, const std::string& options) {
    // `--invariant` replaces values taken from the clock or chance, such as the volume id, with
    // constants. The command is kept without `-C` and the size, so that `reformat` can run it on
    // the existing image.
    format_ = concatenate("mkfs.vfat --invariant ", options, ' ');
    run(concatenate(format_, " -C ", shellWord(image_), ' ', kibibytes));
}

FatVolume::FatVolume(std::filesystem::path image, int64_t kibibytes, const std::string& options)
    : image_(std::move(image)) {
    // With `-C`, mkfs.vfat refuses to write over an existing file.
    std::filesystem::remove(image_);
    format_ = concatenate("mkfs.vfat --invariant ", options, ' ');
    run(concatenate(format_, " -C ", shellWord(image_), ' ', kibibytes));
}

void FatVolume::makeFolder(const std::string& path) {
    mtools("mmd", onVolume(path));
}

// The content passes through a file on the host, whose modification time `touch` sets and `mcopy
// -m` carries over to the volume.
void FatVolume::addFile(const std::string& path, ByteView content, std::time_t modified) {
    const auto source = folder_ / "file";
    writeFile(source, content);
    run(concatenate("touch -d @", modified, ' ', shellWord(source)));
    mtools("mcopy -m", shellWord(source) + ' ' + onVolume(path));
}

void FatVolume::addTree(const std::filesystem::path& folder) {
    // The asterisk stands outside the quotes so that the shell expands it. Names that begin with a
    // dot are not matched at the top level.
    mtools("mcopy -m -s", shellWord(folder) + "/* " + onVolume(""));
}

void FatVolume::remove(const std::string& path) {
    mtools("mdeltree", onVolume(path));
    forgetAllocationHint();
}

void FatVolume::removeAll(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) (list += onVolume(path)) += '\n';
    // The list goes through xargs: a command line cannot be as long as it may be.
    run("MTOOLS_SKIP_CHECK=1 xargs mdel -i " + shellWord(image_), bytesOf(list));
}

void FatVolume::reformat() {
    run(format_ + shellWord(image_) + " >/dev/null");
}

io::FileLayout FatVolume::clustersOf(const std::string& path) const {
    return clustersOf(std::vector{path}).front();
}

std::vector<io::FileLayout> FatVolume::clustersOf(const std::vector<std::string>& paths) const {
    // A line a file, such as "::/DCIM/A.JPG <3-76><90-91><95>", in the order of the paths.
    std::string list;
    for (const std::string& path : paths) (list += onVolume(path)) += '\n';
    // xargs understands the quoting of `shellWord`. It may split a long list over several calls,
    // but the lines still come in the order of the paths.
    const Bytes listing = run("MTOOLS_SKIP_CHECK=1 xargs mshowfat -i " + shellWord(image_), bytesOf(list));
    std::istringstream lines{std::string(ByteView(listing).text())};
    std::vector<io::FileLayout> layouts;
    for (std::string line; std::getline(lines, line);) {
        io::FileLayout& layout = layouts.emplace_back();
        // The search starts behind the name. A line without clusters, as for an empty file, leaves
        // its layout empty but still counts as a file.
        const size_t path = line.find(" <");
        for (size_t open = line.find('<', path); path != std::string::npos && open != std::string::npos;
             open = line.find('<', open + 1)) {
            const size_t close = line.find('>', open);
            const std::string range = line.substr(open + 1, close - open - 1);
            const size_t dash = range.find('-');
            const BlockNumber first = std::stoll(range.substr(0, dash));
            // A range without a dash is a single cluster, so the example above gives 3 to 76, 90
            // to 91 and 95 to 95.
            layout.append({first, dash == std::string::npos ? first : std::stoll(range.substr(dash + 1))});
        }
    }
    // Callers match layouts to paths by position, which a missing line would shift.
    if (layouts.size() != paths.size()) throw std::runtime_error("mshowfat did not list every file");
    return layouts;
}

int64_t FatVolume::freeBytes() const {
    // mdir groups digits with spaces, so `tr` keeps the digits alone: "1 457 664 bytes free"
    // becomes 1457664. The pipeline's status is that of `tr`; if mdir prints no such line, `stoll`
    // throws on the empty text.
    const Bytes digits = mtools("mdir", "-a :: | grep 'bytes free' | tr -dc 0-9");
    return std::stoll(std::string(ByteView(digits).text()));
}

// The arguments go into the command as they are, so callers quote paths themselves and may add a
// pipe. The variable turns off checks by which mtools would reject some unusual volumes.
Bytes FatVolume::mtools(const std::string& tool, const std::string& arguments, ByteView input) const {
    return run("MTOOLS_SKIP_CHECK=1 " + tool + " -i " + shellWord(image_) + ' ' + arguments, input);
}

/// FAT32 keeps the hint in its second sector. FAT12 and FAT16 have none.
void FatVolume::forgetAllocationHint() {
    constexpr int64_t kHintOffset = 492;
    std::fstream file(image_, std::ios::in | std::ios::out | std::ios::binary);
    // Sixteen sectors are 8192 bytes, enough to hold the second sector even when the volume's
    // sectors are 4096 bytes.
    Bytes start(16 * kSector);
    file.read(reinterpret_cast<char*>(start.data()), std::ssize(start));
    const uint16_t sectorBytes = ByteView(start).u16le(11);
    // The signature shows that the hint is there, so other FAT types are left unchanged. Four
    // bytes of 0xFF mean that the hint is unknown. With 512-byte sectors they go to offset 1004.
    if (ByteView(start).matches(sectorBytes, "RRaA"))
        file.seekp(sectorBytes + kHintOffset).write("\xFF\xFF\xFF\xFF", 4);
}

// `truncate` makes an image of zeros, so 8192 sectors give 4 MiB. The two sfdisk options skip the
// steps meant for a real device in use.
Bytes partitionedDisk(int64_t sectors, const std::string& script) {
    const TempDir folder;
    const std::string image = shellWord(folder / "disk.img");
    run(concatenate("truncate -s ", sectors * kSector, ' ', image, " && sfdisk --no-reread --no-tell-kernel ", image),
        bytesOf(script));
    return readFile(folder / "disk.img");
}

Bytes appleDisk(const std::filesystem::path& folder) {
    // Without an output file, xorriso writes the image to its standard output, which `run`
    // returns.
    return run("xorriso -as mkisofs -hfsplus -apm-block-size 512 " + shellWord(folder));
}

void unpackForensicsSample(const std::filesystem::path& image) {
    run("xz -dc /usr/share/forensics-samples/fs.vfat.xz >" + shellWord(image));
}

std::filesystem::path forensicsSampleFiles() {
    return "/usr/share/forensics-samples/original-files";
}

}  // namespace Reassembly::test
