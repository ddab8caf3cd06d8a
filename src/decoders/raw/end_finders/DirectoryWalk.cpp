/*
 * Walks the chain of directories in the window, keeps records of them, and leaves it to the
 * subclass to judge where the file ends. `run` calls `walk` for a directory, which passes the
 * entries to `visit` and a sound directory to `finish`; their status decides whether the chain
 * goes on. `conclude` then draws on what was gathered. A status of `Missing` means that needed
 * bytes could not be read, so a conclusion that merely stops is turned into the window's
 * missing-block result.
 */
#include "decoders/raw/end_finders/DirectoryWalk.h"

namespace Reassembly {

using tiff::Tag;

namespace {

// `walk` adds a record before it visits the entries, so this also bounds the recursion through
// sub-directories that point at each other.
constexpr size_t kMaxRecords = 10;

template <class Field>
tiff::Status store(std::optional<uint32_t> value, Field& field, uint64_t base = 0) {
    if (!value) return tiff::Status::Missing;
    field = static_cast<Field>(base + *value);
    return tiff::Status::Ok;
}

}  // namespace

bool hasFirstTwoBlocks(const io::WindowReader& file) {
    return file.isLoaded(file.startBlock()) && file.isLoaded(file.blockOf(file.blockSize()));
}

DirectoryWalk::DirectoryWalk(const io::WindowReader& file, Rules rules)
    : file_(file),
      reader_(file, file.u8(0) == 'I' ? ByteOrder::Little : ByteOrder::Big),
      endBlock_(file.startBlock()),
      rules_(rules),
      chainBlock_(file.startBlock()) {}

Carve DirectoryWalk::run() {
    if (!hasFirstTwoBlocks(file_)) return missingBlock();
    if (!reader_.byteOrderAt(0)) return {CarveResult::Failure, file_.startBlock()};
    // A first offset that cannot be read compares as not greater, and goes on to the chain.
    if (!rules_.firstDirectoryInAnyBlock && reader_.firstOffset() > file_.blockSize()) return conclude(Status::Ok);

    const std::vector<tiff::Directory> chain = reader_.chain();
    for (const tiff::Directory& directory : chain) {
        // `chainBlock_` still names the block of the directory before, the last one read.
        if (!reader_.has(directory.offset)) return missingBlock();
        chainBlock_ = file_.blockOf(directory.offset);

        const Status status = walk(reader_, directory);
        if (status == Status::Missing) return concludeWithoutBlock();
        if (status != Status::Ok) return conclude(status);
        if (!directory.next) return missingBlock();
    }
    // The last directory names a successor that `chain` did not follow. The records are not
    // consulted then.
    const bool leadsBack = !chain.empty() && chain.back().next != 0u;
    return leadsBack ? stopAt(endBlock_) : conclude(Status::Ok);
}

/// What is loaded may prove the end. If it does not, a file that the window's edge cuts gets another chance.
Carve DirectoryWalk::concludeWithoutBlock() {
    endBlock_ = chainBlock_;
    const Carve carve = conclude(Status::Missing);
    return carve.result == CarveResult::Stop ? Carve{file_.missingBlockResult(), carve.endBlock} : carve;
}

tiff::Status DirectoryWalk::walk(const tiff::Reader& reader, const tiff::Directory& directory) {
    if (directory.entries.empty()) return directory.status;
    // This is the index of the record added next. An index stays good when sub-directories make
    // `records_` grow, where a reference would not.
    Place place{reader, directory, records_.size()};
    if (const Status status = addRecord({}); status != Status::Ok) return status;
    for (const tiff::Entry& entry : directory.entries) {
        if (const Status status = visit(place, entry); status != Status::Ok) return status;
    }
    return directory.status == Status::Ok ? finish(place) : directory.status;
}

tiff::Status DirectoryWalk::visit(Place& place, const tiff::Entry& entry) {
    const tiff::Reader& reader = place.reader;
    Record& record = records_[place.record];
    switch (entry.tag) {
        case Tag::ImageWidth: return store(reader.number(entry), record.width);
        case Tag::Compression: return store(reader.number(entry), record.compression);
        case Tag::StripOffsets:
        // Offsets count from the reader's base: if `resolve(0)` is 100, a stored 500 becomes 600.
        case Tag::JpegOffset: return store(reader.number(entry), record.stream.offset, reader.resolve(0));
        case Tag::StripByteCounts:
        case Tag::JpegByteCount: return store(reader.number(entry), record.stream.length);
        default: return Status::Ok;
    }
}

tiff::Status DirectoryWalk::walkSubDirectories(const tiff::Reader& reader, const tiff::Entry& entry) {
    return reader.forEachSubDirectory(entry, [&](const tiff::Directory& directory) {
        const Status status = walk(reader, directory);
        extendEndTo(directory);
        return status;
    });
}

tiff::Status DirectoryWalk::walkExif(const tiff::Entry& pointer,
                                     const std::function<Status(const tiff::Entry&)>& visitMakerNote) {
    const tiff::Directory exif = reader_.directory(pointer.target);
    const tiff::Entry* makerNote = exif.find(Tag::MakerNote);
    // The maker note is visited even when the Exif directory has a fault, and a bad status of its
    // own takes precedence.
    const Status status = makerNote ? visitMakerNote(*makerNote) : Status::Ok;
    extendEndTo(exif);
    return status != Status::Ok ? status : exif.status;
}

tiff::Status DirectoryWalk::addRecord(const Record& record) {
    if (records_.size() == kMaxRecords) return Status::Malformed;
    records_.push_back(record);
    return Status::Ok;
}

BlockNumber DirectoryWalk::blockBeyond(uint64_t offset) const {
    // With blocks of 512 bytes, offset 300 gives the first block, and 1000 gives that of 1512, the
    // third.
    return file_.blockOf(offset < file_.blockSize() ? offset : offset + file_.blockSize());
}

void DirectoryWalk::extendEndTo(const tiff::Directory& directory) {
    if (!rules_.directoriesExtendEnd || directory.entries.empty()) return;
    endBlock_ = std::max(endBlock_, file_.blockOf(directory.offset));
}

}  // namespace Reassembly
