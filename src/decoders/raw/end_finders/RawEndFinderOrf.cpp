/*
 * Follows an Olympus file to its maker note and judges the two JPEG streams named there. visit
 * stores them in jpegs_, and conclude prefers the preview, falling back on the thumbnail.
 */
#include "decoders/raw/end_finders/RawEndFinderOrf.h"

#include "decoders/raw/end_finders/DirectoryWalk.h"
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly {
namespace {

class OrfWalk : public DirectoryWalk {
public:
    explicit OrfWalk(const io::WindowReader& file) : DirectoryWalk(file, {}) {}

private:
    Status visit(Place& /*place*/, const tiff::Entry& entry) override {
        if (entry.tag != tiff::Tag::ExifIfd) return Status::Ok;
        return walkExif(entry, [this](const tiff::Entry& note) {
            jpegs_ = tiff::readOlympusNote(reader_, note);
            return jpegs_.status;
        });
    }

    Carve conclude(Status chain) override {
        // If no maker note was met, the extents are empty, and jpegMarkers reports no markers
        // without reading anything.
        const auto preview = reader_.jpegMarkers(jpegs_.preview);
        if (!preview) return missingBlock();
        if (preview->both() && chain == Status::Ok) return stopAt(blockBeyond(jpegs_.preview.end()));

        const auto thumbnail = reader_.jpegMarkers(jpegs_.thumbnail);
        if (!thumbnail) return missingBlock();
        // Markers of both streams are counted together: a whole thumbnail and no preview give 1
        // and 1, while a thumbnail without its end gives 1 and 0.
        const int starts = preview->start + thumbnail->start;
        const int ends = preview->end + thumbnail->end;
        return starts == ends && starts > 0 ? stopAt(blockBeyond(jpegs_.thumbnail.end())) : stopAtStart();
    }

    tiff::OlympusJpegs jpegs_;
};

}  // namespace

Carve RawEndFinderOrf::findEnd(const io::WindowReader& file) {
    return OrfWalk(file).run();
}

}  // namespace Reassembly
