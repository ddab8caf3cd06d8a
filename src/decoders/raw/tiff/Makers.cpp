/*
 * Reads what some camera makers store in their own way: it finds the maker note through the Exif
 * directory, recognises certain models by name, and takes the JPEG streams out of an Olympus note.
 * Stored offsets are resolved by the reader passed in, so readOlympusNote first chooses the right
 * base for the kind of note, and readOlympusDirectory then works the same for both.
 */
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly::tiff {
namespace {

// One more than the nine characters of "DSLR-A100", so that a longer name is not cut down to a
// match.
constexpr size_t kModelLength = 10;

constexpr Tag kOlympusThumbnail{0x0100};
constexpr Tag kOlympusCameraSettings{0x2020};
constexpr Tag kOlympusPreviewStart{0x0101};
constexpr Tag kOlympusPreviewLength{0x0102};

OlympusJpegs readOlympusDirectory(const Reader& reader, uint64_t offset) {
    OlympusJpegs jpegs;
    const Directory note = reader.directory(offset, Reader::kMaxMakerNoteEntries);
    jpegs.status = note.status;
    // With this type the values are the JPEG bytes themselves, so their extent is the stream.
    if (const Entry* thumbnail = note.find(kOlympusThumbnail); thumbnail && thumbnail->type == Type::Undefined) {
        jpegs.thumbnail = thumbnail->values;
    }
    if (const Entry* pointer = note.find(kOlympusCameraSettings)) {
        const Directory settings = reader.directory(pointer->target, Reader::kMaxMakerNoteEntries);
        // A fault in the settings replaces the note's status, but values read before it are still
        // used.
        if (settings.status != Status::Ok) jpegs.status = settings.status;
        const auto start = reader.number(settings, kOlympusPreviewStart);
        const auto length = reader.number(settings, kOlympusPreviewLength);
        if (start && length) jpegs.preview = {reader.resolve(*start), *length};
    }
    return jpegs;
}

}  // namespace

std::optional<Entry> findMakerNote(const Reader& reader, const Directory& directory) {
    const Entry* pointer = directory.find(Tag::ExifIfd);
    if (!pointer) return std::nullopt;
    // A maker note that holds a preview is often longer than any other value may be.
    const Directory exif = reader.directory(pointer->target, Reader::kMaxEntries, UINT32_MAX);
    const Entry* note = exif.find(Tag::MakerNote);
    // Copied, because the entry belongs to the local directory.
    return note ? std::optional(*note) : std::nullopt;
}

bool isSonyA100(const Reader& reader, const Directory& directory) {
    const Entry* model = directory.find(Tag::Model);
    return model && reader.text(model->values.offset, kModelLength) == "DSLR-A100" &&
           reader.number(directory, Tag::ImageWidth) == kSonyA100Width;
}

bool isOlympusUltraZoom(const Reader& reader, const Entry& model) {
    const std::string name = reader.text(model.values.offset, kModelLength);
    return name == "SP510UZ" || name == "SP550UZ";
}

OlympusJpegs readOlympusNote(const Reader& reader, const Entry& makerNote) {
    // The newer kind of note has the longer header, and counts its offsets from its own first byte.
    constexpr size_t kOldHeaderSize = 8;
    constexpr size_t kNewHeaderSize = 12;
    const uint64_t start = makerNote.values.offset;
    const std::string name = reader.text(start, kOldHeaderSize);
    if (name == "OLYMP") return readOlympusDirectory(reader, start + kOldHeaderSize);
    // directory() takes an offset in the file, so the start is added here even though the embedded
    // reader has its own base.
    if (name == "OLYMPUS") return readOlympusDirectory(reader.embeddedAt(start), start + kNewHeaderSize);
    return {};
}

}  // namespace Reassembly::tiff
