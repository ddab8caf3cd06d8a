/*
 * Walks a Nikon file's directories, sub-directories and maker note, then looks for a JPEG stream
 * with both markers among the records gathered. The maker note is read through a second Reader
 * with its own base and byte order, so an entry must be resolved by the reader it came from.
 * conclude relies on the order in which the walk added the records.
 */
#include "decoders/raw/end_finders/RawEndFinderNef.h"

#include "decoders/raw/end_finders/DirectoryWalk.h"

namespace Reassembly {
namespace {

using tiff::Tag;

constexpr uint64_t kNoteHeaderSize = 10;
constexpr Tag kNotePreviewIfd{0x0011};

class NefWalk : public DirectoryWalk {
public:
    explicit NefWalk(const io::WindowReader& file) : DirectoryWalk(file, {.directoriesExtendEnd = true}) {}

private:
    Status visit(Place& place, const tiff::Entry& entry) override {
        switch (entry.tag) {
            case Tag::SubIfds: return walkSubDirectories(place.reader, entry);
            case Tag::ExifIfd: return walkExif(entry, [this](const tiff::Entry& note) { return walkMakerNote(note); });
            default: return DirectoryWalk::visit(place, entry);
        }
    }

    /// After its name, a Nikon maker note is a TIFF file of its own.
    Status walkMakerNote(const tiff::Entry& makerNote) {
        // For a note at 1000 the inner TIFF header is at 1010, and offsets inside the note count
        // from there.
        const uint64_t base = makerNote.values.offset + kNoteHeaderSize;
        const auto order = reader_.byteOrderAt(base);
        if (!reader_.matches(makerNote.values.offset, "Nikon") || !order) return Status::Ok;

        const tiff::Reader reader = reader_.embeddedAt(base, order);
        const auto offset = reader.firstOffset();
        if (!offset) return Status::Missing;
        const tiff::Directory note = reader.directory(reader.resolve(*offset), tiff::Reader::kMaxMakerNoteEntries);
        const tiff::Entry* preview = note.find(kNotePreviewIfd);
        const Status status = preview ? walkSubDirectories(reader, *preview) : Status::Ok;
        // The note's own fault is reported only after its preview has been walked, since that
        // entry may stand before the fault.
        return status != Status::Ok ? status : note.status;
    }

    Carve conclude(Status chain) override {
        if (records_.size() < 3) return stopAtStart();
        // The full-size JPEG is in the first sub-directory; failing that, there is the maker note's preview.
        for (const Record& record : {records_[1], records_[records_.size() == 3 ? 2 : 3]}) {
            // A record with another compression is passed over and leaves endBlock_ as it was.
            if (record.compression != tiff::kOldJpeg) continue;
            const auto markers = reader_.jpegMarkers(record.stream);
            if (!markers) return missingBlock();
            if (markers->both() && chain == Status::Ok) return stopAt(blockBeyond(record.stream.end()));
            endBlock_ = file_.startBlock();
            // One marker is enough to settle on this record; only with neither is the next one
            // tried.
            if (markers->start || markers->end) break;
        }
        return stopAt(endBlock_);
    }
};

}  // namespace

Carve RawEndFinderNef::findEnd(const io::WindowReader& file) {
    return NefWalk(file).run();
}

}  // namespace Reassembly
