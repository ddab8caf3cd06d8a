/*
 * Rewrites photos with convert and exiftool so that they carry the segments a camera would write,
 * and tells which segment of a photo a byte falls in. Each photo is a task with a temporary folder
 * of its own, so that equal file names do not clash. The thumbnail and the larger metadata are
 * written there as files first, because exiftool takes them from files. The tasks borrow the
 * album's photos, and asFromCamera collects all results before it returns.
 */
#include "support/cards/CameraPhotos.h"

#include <future>
#include <iomanip>

#include "support/IccProfile.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

// Below the 65,533 bytes that one JPEG segment can carry after its length field.
constexpr size_t kMetadataSize = 60'000;
/// What the XMP packet adds to its description: the wrapper, the namespaces and exiftool's padding.
constexpr size_t kXmpWrapping = 3'000;
constexpr size_t kMadeAtOnce = 8;

/// Words that no gap of a card is made of, so that a description can be told from the text around it.
std::string descriptionText(size_t size, Dice& dice) {
    constexpr std::string_view kWords[] = {"Dune",      "crest",    "north",  "ridge",    "sunrise", "wind",
                                           "shadow",    "exposure", "tripod", "aperture", "amber",   "ripples",
                                           "horizon",   "trail",    "quiet",  "grain",    "f/8",     "ISO",
                                           "telephoto", "dawn",     "sand",   "long",     "Sahara",  "camp"};
    std::string text;
    while (text.size() < size) {
        text += dice.pick(kWords);
        text += dice.between(0, 9) == 0 ? ". " : " ";
    }
    // The loop may overshoot by part of a word and its separator, so the text is cut to the exact
    // size, perhaps within a word.
    text.resize(size);
    return text;
}

Bytes fromCamera(const Bytes& photo, Metadata metadata, Dice dice) {
    const TempDir folder;
    writeFile(folder / "photo.jpg", photo);
    writeFile(folder / "thumbnail.jpg",
              run("convert " + shellWord(folder / "photo.jpg") + " -strip -thumbnail 160x120 -quality 80 jpg:-"));
    // The padding keeps the seconds at two digits, as an Exif date needs them: 7 becomes 07.
    std::string command = concatenate(
        "exiftool -q -overwrite_original -JFIF:all= -Make=Corvane -Model='Test Camera' -ExposureTime=1/250 -FNumber=8 "
        "-ISO=200 ",
        "'-DateTimeOriginal=2021:03:04 05:06:", std::setw(2), std::setfill('0'), dice.between(0, 59), "' ",
        "'-ThumbnailImage<=", (folder / "thumbnail.jpg").string(), "' ");
    if (metadata == Metadata::Xmp) {
        writeFile(folder / "description.txt", bytesOf(descriptionText(kMetadataSize - kXmpWrapping, dice)));
        command += "'-XMP-dc:Description<=" + (folder / "description.txt").string() + "' ";
    } else if (metadata == Metadata::Icc) {
        writeFile(folder / "profile.icc", makeIccProfile(kMetadataSize));
        command += "'-ICC_Profile<=" + (folder / "profile.icc").string() + "' ";
    }
    run(command + shellWord(folder / "photo.jpg"));
    return readFile(folder / "photo.jpg");
}

}  // namespace

const char* nameOf(Metadata metadata) {
    switch (metadata) {
        case Metadata::ExifOnly: return "Exif and thumbnail";
        case Metadata::Xmp: return "XMP";
        case Metadata::Icc: return "ICC";
    }
    return "";
}

// Walks the segments from behind the two-byte SOI marker until it meets SOS, a byte that begins no
// marker, or the end of the data. An offset not passed by then counts as image data, the header of
// the SOS segment included. Offsets 0 and 1 count towards the first segment.
const char* segmentHolding(ByteView photo, uint64_t offset) {
    constexpr uint8_t kSos = 0xDA;
    uint64_t position = 2;
    while (position + 4 <= photo.size() && photo.u8(position) == 0xFF && photo.u8(position + 1) != kSos) {
        const uint8_t marker = photo.u8(position + 1);
        // The length counts its own two bytes but not the marker's: a segment at 2 with a length
        // of 16 ends at 20. Even a length of 0 moves the walk forward, so it ends.
        const uint64_t end = position + 2 + photo.u16be(position + 2);
        if (offset < end) {
            // Exif and XMP share the marker 0xE1, so the signature after the length has to decide.
            if (marker == 0xE1 && photo.matches(position + 4, "Exif")) return "Exif";
            if (marker == 0xE1 && photo.matches(position + 4, "http://ns.adobe.com/xap")) return "XMP";
            if (marker == 0xE2 && photo.matches(position + 4, "ICC_PROFILE")) return "ICC";
            return "other segments";
        }
        position = end;
    }
    return "image data";
}

Album asFromCamera(const Album& album, uint64_t seed) {
    Dice dice(seed);
    std::vector<std::future<Bytes>> photos;
    for (size_t i = 0; i < album.size(); ++i) {
        if (i >= kMadeAtOnce) photos[i - kMadeAtOnce].wait();
        // std::cref spares a copy of the photo, so the album must stay unchanged until the tasks
        // are done.
        photos.push_back(
            std::async(std::launch::async, fromCamera, std::cref(album[i]), metadataOf(i), Dice(dice.seed())));
    }
    Album made;
    for (auto& photo : photos) made.push_back(photo.get());
    return made;
}

}  // namespace Reassembly::test
