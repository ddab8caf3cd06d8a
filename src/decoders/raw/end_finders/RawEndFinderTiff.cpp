/*
 * Tells a plain TIFF file from raw formats that begin alike, and looks for the end only of the
 * former. find() tests the first bytes, then runs the walk, during which visit may still change
 * type_ from the Make and Model entries. These steps share type_: once it is not Tiff, visit
 * refuses further entries and the status of the walk no longer tells of a fault.
 */
#include "decoders/raw/end_finders/RawEndFinderTiff.h"

#include "decoders/raw/end_finders/JpegDataWalk.h"

namespace Reassembly {
namespace {

using tiff::Tag;

/// The formats that tell themselves by their first bytes.
FileType typeByHeader(const tiff::Reader& reader) {
    constexpr uint64_t kCr2MarkAt = 8;
    constexpr uint64_t kDngMarkAt = 5;
    if (!reader.byteOrderAt(0)) return FileType::Tiff;
    if (reader.matches(kCr2MarkAt, "CR\x02")) return FileType::Cr2;
    return reader.matches(kDngMarkAt, "\xC7\x17") ? FileType::Dng : FileType::Tiff;
}

class TiffWalk : public JpegDataWalk {
public:
    explicit TiffWalk(const io::WindowReader& file) : JpegDataWalk(file, Tag::StripOffsets, Tag::StripByteCounts) {}

    RawEndFinderTiff::Finding find() {
        if (hasFirstTwoBlocks(file_)) type_ = typeByHeader(reader_);
        const Carve carve = type_ == FileType::Tiff ? run() : stopAtStart();
        // type_ is read after run(), since the walk may have changed it.
        return {carve, type_};
    }

private:
    Status visit(Place& place, const tiff::Entry& entry) override {
        if (entry.tag == Tag::Make) {
            type_ = typeByMake(place.directory, entry.values.offset);
        } else if (entry.tag == Tag::Model && isMadeBy("SONY", place.directory) && isInFirstBlock(place.directory)) {
            // The DSC-R1 is left to the DNG finder, unlike the other Sony models.
            type_ = reader_.matches(entry.values.offset, "DSC-R1") ? FileType::Dng : FileType::Arw;
        }
        // Another finder takes over from here.
        if (type_ != FileType::Tiff) return Status::Malformed;
        return JpegDataWalk::visit(place, entry);
    }

    Carve conclude(Status chain) override {
        // With another type, the Malformed status is only the signal from visit, so it is not
        // passed on.
        return type_ == FileType::Tiff ? JpegDataWalk::conclude(chain) : stopAt(endBlock_);
    }

    FileType typeByMake(const tiff::Directory& directory, uint64_t makeAt) const {
        const auto makeIs = [&](std::string_view name) { return reader_.matches(makeAt, name); };
        if (makeIs("NIKON") && isInFirstBlock(directory)) return FileType::Nef;
        if (makeIs("Kodak") || makeIs("RICOH") || makeIs("SAMSUNG")) return FileType::Dng;

        // A DNG from a Canon camera begins with NewSubfileType (FE), whose tag is then byte 10 of the block.
        constexpr uint64_t kFirstTagAt = 10;
        // With blocks of 512 bytes and the name at 700, the block starts at 512 and the byte
        // tested is 522.
        const uint64_t blockStart = makeAt - makeAt % file_.blockSize();
        return makeIs("Canon") && reader_.matches(blockStart + kFirstTagAt, "\xFE") ? FileType::Dng : FileType::Tiff;
    }

    bool isMadeBy(std::string_view name, const tiff::Directory& directory) const {
        const tiff::Entry* make = directory.find(Tag::Make);
        return make && reader_.matches(make->values.offset, name);
    }

    bool isInFirstBlock(const tiff::Directory& directory) const { return directory.offset < file_.blockSize(); }

    FileType type_ = FileType::Tiff;
};

}  // namespace

RawEndFinderTiff::Finding RawEndFinderTiff::findEnd(const io::WindowReader& file) {
    return TiffWalk(file).find();
}

}  // namespace Reassembly
