/*
 * Walks a DNG file for JPEG-coded tiles or previews, leaving the proof of the end to JpegDataWalk.
 * It adds two places to look: the sub-directories, and the maker note reached through the Exif
 * directory, whose preview becomes one more record.
 */
#include "decoders/raw/end_finders/RawEndFinderDng.h"

#include "decoders/raw/end_finders/JpegDataWalk.h"

namespace Reassembly {
namespace {

using tiff::Tag;

class DngWalk : public JpegDataWalk {
public:
    explicit DngWalk(const io::WindowReader& file) : JpegDataWalk(file, Tag::TileOffsets, Tag::TileByteCounts) {}

private:
    Status visit(Place& place, const tiff::Entry& entry) override {
        switch (entry.tag) {
            case Tag::SubIfds: return walkSubDirectories(reader_, entry);
            case Tag::ExifIfd: return walkExif(entry, [this](const tiff::Entry& note) { return addPreviewOf(note); });
            default: return JpegDataWalk::visit(place, entry);
        }
    }

    /// Samsung's maker notes, but for one version, give a preview's offset and length after their signature.
    Status addPreviewOf(const tiff::Entry& makerNote) {
        constexpr uint64_t kOffsetAt = 8;
        constexpr uint64_t kLengthAt = 12;
        const uint64_t start = makerNote.values.offset;
        // This version is passed over with Ok and adds no record.
        if (reader_.matches(start, "STMN0102")) return Status::Ok;

        // The two fields follow eight signature bytes: for a note at 1000 they are read at 1008
        // and 1012.
        const auto offset = reader_.u32(start + kOffsetAt);
        const auto length = reader_.u32(start + kLengthAt);
        return offset && length ? addRecord({.stream = {*offset, *length}}) : Status::Missing;
    }
};

}  // namespace

Carve RawEndFinderDng::findEnd(const io::WindowReader& file) {
    return DngWalk(file).run();
}

}  // namespace Reassembly
