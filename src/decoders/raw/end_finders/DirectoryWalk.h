#pragma once

#include <functional>

#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {

/// One walk over the directories of a TIFF-based file in the window. It keeps a record of each image directory; a
/// format's end finder says which entries to follow, and draws its conclusion from the records.
class DirectoryWalk {
public:
    virtual ~DirectoryWalk() = default;

    /// Call it once.
    [[nodiscard]] Carve run();

protected:
    using Status = tiff::Status;

    struct Rules {
        /// Otherwise a file whose first directory lies further on is taken to have none.
        bool firstDirectoryInAnyBlock = false;
        /// The blocks in which sub-directories and the Exif directory begin are believed to belong to the file.
        bool directoriesExtendEnd = false;
    };

    struct Record {
        uint32_t width = 0;
        uint32_t compression = 0;
        tiff::Extent stream;  ///< Its first strip, or its JPEG stream.
    };

    /// The directory in hand.
    struct Place {
        const tiff::Reader& reader;
        const tiff::Directory& directory;
        size_t record;  ///< The index of the record that its entries go to.
    };

    DirectoryWalk(const io::WindowReader& file, Rules rules);

    /// Takes one entry; anything but `Ok` ends the chain. This one fills the record.
    virtual Status visit(Place& place, const tiff::Entry& entry);
    /// Follows the last entry of a sound directory.
    virtual Status finish(const Place& /*place*/) { return Status::Ok; }
    /// The answer, once the chain has ended by itself (`Ok`) or at a directory's fault.
    virtual Carve conclude(Status chain) = 0;

    /// Adds a record for the directory and visits its entries.
    Status walk(const tiff::Reader& reader, const tiff::Directory& directory);
    Status walkSubDirectories(const tiff::Reader& reader, const tiff::Entry& entry);
    /// Reads the Exif directory for the sake of its maker note.
    Status walkExif(const tiff::Entry& pointer, const std::function<Status(const tiff::Entry&)>& visitMakerNote);
    /// Refuses an eleventh.
    Status addRecord(const Record& record);

    [[nodiscard]] static Carve stopAt(BlockNumber block) { return {CarveResult::Stop, block}; }
    [[nodiscard]] Carve stopAtStart() const { return stopAt(file_.startBlock()); }
    [[nodiscard]] Carve missingBlock() const { return {file_.missingBlockResult(), chainBlock_}; }
    /// The block that holds `offset`, and unless that is the first, one more.
    [[nodiscard]] BlockNumber blockBeyond(uint64_t offset) const;

    const io::WindowReader& file_;
    const tiff::Reader reader_;
    std::vector<Record> records_;
    BlockNumber endBlock_;  ///< The last block believed so far to belong to the file.

private:
    Carve concludeWithoutBlock();
    void extendEndTo(const tiff::Directory& directory);

    Rules rules_;
    BlockNumber chainBlock_;  ///< The block in which the chain was last read.
};

/// True when the first two blocks of the file are loaded. No end finder begins with less.
[[nodiscard]] bool hasFirstTwoBlocks(const io::WindowReader& file);

}  // namespace Reassembly
