/*
 * Makes a FAT image of deleted photos, most of them with a foreign tail. Each photo is developed
 * together with a slightly shifted twin, written to the volume and deleted, then found again in
 * the raw image, since deletion leaves the content in place. One in three stays as it is; the
 * others have their later clusters overwritten from the twin. The true tails go behind the last
 * photo in shuffled order. One `Dice` serves all the steps, so an added draw changes everything
 * after it.
 */
#include "support/LookAlikeVolume.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "support/Photos.h"
#include "support/Shell.h"
#include "support/Volumes.h"
#include "support/cards/Dice.h"
#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr int64_t kCluster = LookAlikeVolume::kClusterSize;
constexpr int kEighths = 4;
// This margin is kept free at the right and bottom, so that the shifted crop still fits inside the
// scaled picture.
constexpr int kMostShift = 12;
/// Enough to be past the start-of-scan segment that follows its marker.
constexpr int64_t kScanHeaderBytes = 64;

struct Twins {
    Bytes photo;
    Bytes lookAlike;
};

Bytes develop(const std::filesystem::path& source, const Crop& crop, const std::string& options) {
    return run(concatenate("djpeg -rgb -scale ", kEighths, "/8 -crop ", crop.width, 'x', crop.height, '+', crop.left,
                           '+', crop.top, ' ', shellWord(source), " | cjpeg -baseline ", options));
}

Twins makeTwins(const std::filesystem::path& source, PhotoSize size, Dice& dice) {
    constexpr const char* kSamplings[] = {"2x1", "2x2", "1x1"};
    // Sizes are those after scaling to 4/8: a source 1200 pixels wide becomes 600, which caps the
    // crop at 588.
    const int width = std::min(dice.between(480, 800), size.width * kEighths / 8 - kMostShift);
    const int height = std::min(dice.between(360, 600), size.height * kEighths / 8 - kMostShift);
    const Crop crop{.width = width,
                    .height = height,
                    .left = dice.between(0, size.width * kEighths / 8 - width - kMostShift),
                    .top = dice.between(0, size.height * kEighths / 8 - height - kMostShift)};
    Crop beside = crop;
    beside.left += dice.between(0, kMostShift);
    // At least one pixel down, so the twins never share the same crop.
    beside.top += dice.between(1, kMostShift);
    // Drawn once for both twins: with the same quality and sampling, the look-alike's data can be
    // decoded under the photo's header.
    const std::string options = concatenate("-quality ", dice.between(80, 95), " -sample ", dice.pick(kSamplings));
    return {develop(source, crop, options), develop(source, beside, options)};
}

/// Where the photo begins in the image, at a cluster boundary.
size_t findPhoto(ByteView image, ByteView photo) {
    // The first cluster is enough to identify a photo. Its offset counts from the start of the
    // image, so the check below also relies on the data area beginning at a multiple of the
    // cluster size.
    const ByteView start = photo.from(0, kCluster);
    const auto found = std::search(image.begin(), image.end(), std::boyer_moore_searcher(start.begin(), start.end()));
    if (found == image.end() || (found - image.begin()) % kCluster != 0) {
        throw std::runtime_error("a photo is not where mcopy should have put it");
    }
    return found - image.begin();
}

/// The first cluster of the photo at which its image data has begun.
int64_t firstClusterInScan(ByteView photo) {
    const Bytes sos = {0xFF, 0xDA};
    const auto found = std::search(photo.begin(), photo.end(), sos.begin(), sos.end());
    // A marker at byte 623 gives cluster 1; one at 4050 gives cluster 2, because its segment may
    // reach past 4096. The result is never 0, so the headers stay the photo's own.
    return ceilDiv<int64_t>(found - photo.begin() + kScanHeaderBytes, kCluster);
}

/// True when djpeg decodes the file without a warning.
bool looksWhole(ByteView jpeg) {
    try {
        // djpeg exits with a non-zero status for mere warnings too, and `run` turns that into an
        // exception.
        run("djpeg >/dev/null", jpeg);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

/// Writes the look-alike's tail over the photo's later clusters, from a cluster at which the image data has begun.
/// Returns where the photo's own tail begins.
int64_t splice(std::span<uint8_t> photoOnVolume, const Twins& twins, Dice& dice) {
    const ByteView photo = twins.photo;
    const int64_t clusters = ceilDiv<int64_t>(std::ssize(photo), kCluster);
    std::vector<int64_t> seams;
    // The minimum leaves the last cluster as a candidate even when the image data begins late.
    for (int64_t seam = std::min(firstClusterInScan(photo), clusters - 1); seam < clusters; ++seam) {
        seams.push_back(seam * kCluster);
    }
    dice.shuffle(seams);

    Bytes spliced;
    for (const int64_t seam : seams) {
        const size_t tail = photo.size() - seam;
        // The look-alike must be longer than the tail it has to supply.
        if (twins.lookAlike.size() <= tail) continue;
        spliced.assign(photo.begin(), photo.begin() + seam);
        // Taken from the look-alike's end, so the result keeps the photo's size and ends as a JPEG
        // does. With a photo of 100000 bytes, a seam at 40960 and a look-alike of 98000, its bytes
        // from 38960 on are used.
        append(spliced, ByteView(twins.lookAlike).from(twins.lookAlike.size() - tail));
        // The last candidate is accepted even if djpeg complains.
        if (looksWhole(spliced) || seam == seams.back()) {
            std::ranges::copy(spliced, photoOnVolume.begin());
            return seam;
        }
    }
    throw std::runtime_error("a look-alike is too short");
}

}  // namespace

LookAlikeVolume makeLookAlikeVolume(size_t count, uint64_t seed) {
    Dice dice(seed);
    const std::vector<std::filesystem::path> sources = scoringPhotos();
    std::map<std::filesystem::path, PhotoSize> sizes;
    std::vector<Twins> twins;
    int64_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto& source = sources[i % sources.size()];
        if (!sizes.contains(source)) sizes[source] = sizeOfPhoto(source);
        twins.push_back(makeTwins(source, sizes[source], dice));
        bytes += std::ssize(twins.back().photo);
    }

    // Three times the photos' size leaves room for the tails and the text between them. Eight
    // sectors of 512 bytes make the cluster of 4096, and 20 MiB gives about 5100 of these, above
    // the 4085 that FAT16 needs.
    FatVolume volume(std::max<int64_t>(3 * bytes / 1024, 20 << 10), "-F 16 -s 8");
    for (size_t i = 0; i < count; ++i) volume.addFile(concatenate("PHOTO", i, ".JPG"), twins[i].photo);
    volume.remove("PHOTO*");

    LookAlikeVolume result{.image = volume.bytes(), .intact = {}, .spliced = {}};
    std::vector<Bytes> trueTails;
    size_t freeFrom = 0;
    for (size_t i = 0; i < count; ++i) {
        Bytes& photo = twins[i].photo;
        const size_t at = findPhoto(result.image, photo);
        // Ends up at the first cluster boundary behind all the photos, wherever each of them lies.
        freeFrom = std::max(freeFrom, at + ceilDiv(photo.size(), kCluster) * kCluster);
        if (i % 3 == 0) {
            result.intact.push_back(std::move(photo));
            continue;
        }
        const int64_t seam = splice(std::span(result.image).subspan(at, photo.size()), twins[i], dice);
        // Copied from the photo in memory, as the image no longer holds this tail, and before the
        // photo is moved away.
        trueTails.emplace_back(photo.begin() + seam, photo.end());
        result.spliced.push_back(std::move(photo));
    }

    dice.shuffle(trueTails);
    for (Bytes& tail : trueTails) {
        freeFrom += kCluster;  // a cluster of text between them, as other files leave
        padTo(tail, kCluster);
        // Checked before writing, because `put` would otherwise enlarge the image beyond the
        // volume.
        if (freeFrom + tail.size() > result.image.size()) throw std::runtime_error("the volume is too small");
        // The offset serves as the seed, so each gap gets its own text.
        put(result.image, freeFrom - kCluster, prose(kCluster, freeFrom));
        put(result.image, freeFrom, tail);
        freeFrom += tail.size();
    }
    return result;
}

}  // namespace Reassembly::test
