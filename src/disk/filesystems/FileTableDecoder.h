#pragma once

#include <optional>

#include "disk/partitions/PartitionEntry.h"
#include "disk/store/file_meta_data.h"
#include "io/MediaStream.h"

namespace Reassembly {

enum class TableDecodeResult {
    Failed = 0,
    Consistent = 1,
    /// Some blocks were marked as used but belonged to nothing. They have been added to the free space.
    FreedUnclaimedBlocks = 2,
};

/// What the decoders of all file systems share. A decoder serves one partition, whose entry it borrows and fills.
///
/// `FileSystemReader` calls `is_decodeable`, then `populateUnallocatedSpace` (perhaps more than once), then `decode`.
/// The window of all three has been opened and counts 512-byte sectors from the partition's first byte. The layouts
/// of files and of the free space count the file system's own allocation units.
class FileTableDecoder {
public:
    explicit FileTableDecoder(PartitionEntry& entry) : entry_(entry), fileSystemType_(entry.fileSystemType) {}
    FileTableDecoder(const FileTableDecoder&) = delete;
    FileTableDecoder& operator=(const FileTableDecoder&) = delete;
    virtual ~FileTableDecoder() = default;

    /// Recognises the volume from a window that holds sectors 0 to 10, and fills in the entry's type, geometry and
    /// free bytes, and the configuration's byte offset and first block. A decoder that sets the type and then fails
    /// says "mine, but damaged": no other is asked. The reader undoes what a failed call changed, and after a
    /// successful one makes the cluster size the configuration's block size.
    virtual bool is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) = 0;

    /// Stores every live and deleted file and folder.
    virtual TableDecodeResult decode(io::MediaStream& window) = 0;

    /// Makes the free allocation units the entry's unallocated layout.
    virtual bool populateUnallocatedSpace(io::MediaStream& window) = 0;

    /// Borrows a store to use in place of the entry's.
    void setPartitionInformationManager(PartitionInformationManager* store) { store_ = store; }

    /// A record stored earlier.
    [[nodiscard]] std::optional<FileRecord> findFileRecord(RecordId id) const;

    /// Types a file by its name, gives the record an id unless it has one, stores and counts it, and claims a live
    /// file's blocks. A record that is stored again is counted once, as what it is now. False when there is no store
    /// or it refuses.
    bool addFile(FileRecord& record, RecordState state);

    /// True when the file has blocks and all of them are free.
    [[nodiscard]] static bool isInUnallocatedSpace(const io::BlockLayout& free, const io::FileLayout& file);
    [[nodiscard]] static bool isDocumentFileType(FileType type);

protected:
    /// A folder's record, with nothing but its types and flags.
    [[nodiscard]] static FileRecord makeFolderRecord(RecordFlags flags);
    /// The root folder "HD", without layout or times. It is stored first, and so is its own parent.
    [[nodiscard]] static FileRecord makeRootRecord();

    [[nodiscard]] PartitionEntry& entry() const { return entry_; }
    [[nodiscard]] FileSystemType fileSystemType() const { return fileSystemType_; }
    /// Sets the entry's type as well.
    void setFileSystemType(FileSystemType type) { entry_.fileSystemType = fileSystemType_ = type; }

    /// Takes the entry's store unless one has been set. False when there is neither.
    [[nodiscard]] bool adoptStore();
    [[nodiscard]] PartitionInformationManager* store() const { return store_; }

    /// Begins a decode: every block from `first` up to, but without, `end` that is not free awaits its owner.
    void startAllocatedSpace(BlockNumber first, BlockNumber end);
    /// The blocks in use that nothing has claimed so far. A decoder removes those of its folders and own structures.
    [[nodiscard]] io::BlockLayout& allocatedSpace() { return allocatedSpace_; }
    /// Ends a decode: adds what is left of the allocated space to the free space, so that it is scanned too.
    TableDecodeResult settleAllocatedSpace();

    /// Copies the numbers of live and of deleted files into the entry.
    void storeFileCounts();

private:
    void count(const FileRecord& record, RecordState state, int64_t change);
    void claimBlocks(const io::FileLayout& layout, bool storedBefore);

    PartitionEntry& entry_;
    FileSystemType fileSystemType_;
    PartitionInformationManager* store_ = nullptr;
    io::BlockLayout allocatedSpace_;
    int64_t allocatedFiles_ = 0;
    int64_t deletedFiles_ = 0;
};

}  // namespace Reassembly
