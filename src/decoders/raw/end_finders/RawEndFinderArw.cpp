/*
 * Walks a Sony file's directories with DirectoryWalk and settles on one record whose JPEG stream
 * shows how far the file can be followed. While the walk runs, visit fills records_ and starts a
 * fresh record where one directory describes two images. conclude then picks a record by how many
 * there are and checks its markers.
 */
#include "decoders/raw/end_finders/RawEndFinderArw.h"

#include "decoders/raw/end_finders/DirectoryWalk.h"
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly {
namespace {

using tiff::Tag;

class ArwWalk : public DirectoryWalk {
public:
    explicit ArwWalk(const io::WindowReader& file) : DirectoryWalk(file, {}) {}

private:
    Status visit(Place& place, const tiff::Entry& entry) override {
        switch (entry.tag) {
            case Tag::SubIfds:
                if (!tiff::isSonyA100(reader_, place.directory)) return walkSubDirectories(reader_, entry);
                // The offset must be stored before beginRecord, which points place.record at the
                // new record.
                records_[place.record].stream.offset = entry.target;
                return beginRecord(place);
            case Tag::DngPrivateData:
                return records_[0].width == tiff::kSonyA100Width ? Status::Ok : beginRecord(place);
            default: return DirectoryWalk::visit(place, entry);
        }
    }

    /// The rest of the directory describes another image.
    Status beginRecord(Place& place) {
        // Taken before the new record is added, so it is that record's index.
        place.record = records_.size();
        return addRecord({});
    }

    Carve conclude(Status chain) override {
        if (chain == Status::Missing) return missingBlock();
        if (chain == Status::Malformed || records_.size() < 3) return stopAtStart();

        // The first directory has the preview. The A100, with its three records, is followed as far as its thumbnail.
        const Record& record = records_[records_.size() == 3 ? 2 : 0];
        if (record.compression != tiff::kOldJpeg) return stopAtStart();
        const auto markers = reader_.jpegMarkers(record.stream);
        // No answer means that an end of the stream is not loaded, which differs from absent
        // markers.
        if (!markers) return missingBlock();
        return markers->both() ? stopAt(blockBeyond(record.stream.end())) : stopAtStart();
    }
};

}  // namespace

Carve RawEndFinderArw::findEnd(const io::WindowReader& file) {
    return ArwWalk(file).run();
}

}  // namespace Reassembly
