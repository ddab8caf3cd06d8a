/*
 * Runs the hfsutils commands through the shell on an image file. The constructor sizes and formats
 * the image; the later commands name no image and act on the tools' current volume.
 */
#include "support/HfsVolume.h"

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

// HFS separates names with colons, and a leading colon makes a path relative: "a/b" becomes
// ":a:b".
std::string onVolume(std::string path) {
    std::ranges::replace(path, '/', ':');
    return shellWord(":" + path);
}

}  // namespace

HfsVolume::HfsVolume(int64_t kibibytes, const std::string& name) {
    run(concatenate("truncate -s ", kibibytes, "K ", shellWord(image_)));
    hfsutils("hformat -l " + shellWord(name) + ' ' + shellWord(image_));
}

void HfsVolume::makeFolder(const std::string& path) {
    hfsutils("hmkdir " + onVolume(path));
}

void HfsVolume::addFile(const std::string& path, ByteView content) {
    writeFile(folder_ / "file", content);
    // With -r the data is copied raw, without any conversion of text. The intermediate file is
    // overwritten by each call.
    hfsutils("hcopy -r " + shellWord(folder_ / "file") + ' ' + onVolume(path));
}

void HfsVolume::remove(const std::string& path) {
    hfsutils("hdel " + onVolume(path));
}

int64_t HfsVolume::freeBytes() const {
    // Only the digits of the matching line are kept, so the whole output is one number.
    const Bytes digits = hfsutils("hvol | grep 'bytes free' | tr -dc 0-9");
    return std::stoll(std::string(ByteView(digits).text()));
}

/// The tools remember their current volume in the home folder, so each volume has a home of its own.
Bytes HfsVolume::hfsutils(const std::string& command) const {
    return run("HOME=" + shellWord(folder_.path()) + ' ' + command);
}

}  // namespace Reassembly::test
