/*
 * Looks for the end of a file whose picture is a list of JPEG streams, named by two tags given at
 * construction. `visit` notes that there is a list, `finish` proves it once its directory has been
 * read, and `conclude` weighs its end against the streams in the records.
 */
#include "decoders/raw/end_finders/JpegDataWalk.h"

#include "decoders/raw/tiff/Survey.h"

namespace Reassembly {

JpegDataWalk::JpegDataWalk(const io::WindowReader& file, tiff::Tag offsets, tiff::Tag byteCounts)
    : DirectoryWalk(file, {.firstDirectoryInAnyBlock = true, .directoriesExtendEnd = true}),
      offsetsTag_(offsets),
      byteCountsTag_(byteCounts) {}

tiff::Status JpegDataWalk::visit(Place& place, const tiff::Entry& entry) {
    if (entry.tag == offsetsTag_) metList_ = true;
    const bool isList = entry.tag == offsetsTag_ || entry.tag == byteCountsTag_;
    // The list is kept out of the record, even if its tags are ones that the base class would
    // store.
    return isList ? Status::Ok : DirectoryWalk::visit(place, entry);
}

tiff::Status JpegDataWalk::finish(const Place& place) {
    if (!metList_ || listEnd_) return Status::Ok;
    const auto offsets = reader_.numbers(place.directory, offsetsTag_);
    const auto byteCounts = reader_.numbers(place.directory, byteCountsTag_);
    if (!offsets || !byteCounts) return Status::Missing;
    if (offsets->size() != byteCounts->size()) return Status::Malformed;

    int starts = 0;
    int ends = 0;
    tiff::Extent stream;
    for (size_t i = 0; i < offsets->size(); ++i) {
        stream = {(*offsets)[i], (*byteCounts)[i]};
        const auto markers = reader_.jpegMarkers(stream);
        if (!markers) return Status::Missing;
        starts += markers->start;
        ends += markers->end;
    }
    // One JPEG in three parts has one start and one end and passes, as do three whole ones. An
    // empty list has no start and fails.
    if (starts == 0 || starts != ends) return Status::Malformed;

    listEnd_ = stream.end();
    endBlock_ = blockBeyond(stream.end());
    return Status::Ok;
}

Carve JpegDataWalk::conclude(Status /*chain*/) {
    if (!metList_) {
        if (records_.size() < 2) return stopAtStart();
        // Of two records the second's stream counts, of more the third's.
        return endAtStream(records_[records_.size() == 2 ? 1 : 2].stream);
    }
    // With fewer than four records an empty one is used: its stream ends at 0, so `endAt` falls
    // back on the list.
    const Record fourth = records_.size() >= 4 ? records_[3] : Record{};
    if (fourth.compression >= tiff::kOldJpeg) return endAtStream(fourth.stream);
    return listEnd_ ? endAt(fourth.stream.end()) : stopAtStart();
}

Carve JpegDataWalk::endAtStream(const tiff::Extent& stream) const {
    const auto markers = reader_.jpegMarkers(stream);
    if (!markers) return missingBlock();
    return markers->both() ? endAt(stream.end()) : stopAtStart();
}

/// The end is at `offset` or at the end of the proven list, whichever is later.
Carve JpegDataWalk::endAt(uint64_t offset) const {
    const BlockNumber block = file_.blockOf(std::max(offset, listEnd_.value_or(0)));
    // A file that is called complete is never looked at again, so it must not be one that is known to go on.
    const bool goesOn = file_.lastBlockOf(tiff::Survey(reader_).end()) > block;
    return {goesOn ? CarveResult::Stop : CarveResult::EndFound, block};
}

}  // namespace Reassembly
