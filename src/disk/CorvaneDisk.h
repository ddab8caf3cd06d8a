#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/partitions/PartitionContainer.h"
#include "io/BasicInputStream.h"
#include "io/FileLayoutToByteStream.h"
#include "utils/FileType.h"
#include "utils/ProgressStatus.h"

namespace Reassembly {

class FileSystemReader;

/// One opened drive or disk image: its partitions, one of them current, and their record stores.
///
/// The usual order is `determineDiskInformation`, `analyzePartition`, `setPIM`, `populateUnallocatedSpace`,
/// `decodeFileTable`. With an index out of range, or without a current partition, an operation is refused and a getter
/// gives 0, false, null or an empty text. One thread at a time, except for `getProgressStatus` and `stopProcess`.
class CorvaneDisk {
public:
    /// `openDevice` turns a path into a medium.
    explicit CorvaneDisk(io::BasicInputStream::DeviceOpener openDevice = platform::openRawDevice);
    ~CorvaneDisk();

    // ---- The drive

    /// Forgets the drive before, opens this one and reads its partition map. A `diskSize` of 0 means: measure it.
    bool determineDiskInformation(const std::u16string& path, int64_t diskSize);
    /// Opens the stream anew, for a medium that was taken out and put back. Partitions and records stay.
    bool reOpenDrive(const std::u16string& path);
    /// Releases everything, and starts the count in the names of recovered files again.
    void close();

    /// Null while no medium is open. It is the same object for as long as the disk lives, so whoever holds it reads
    /// from the new medium after `reOpenDrive`.
    [[nodiscard]] io::InputStream* getInputStream();
    [[nodiscard]] int64_t getDecodedDriveSize() const { return container_.diskBytes; }
    [[nodiscard]] int64_t getTotalPartitionSize() const;
    [[nodiscard]] int32_t getPartitionCount() const { return static_cast<int32_t>(partitions_.size()); }
    [[nodiscard]] bool isForensic() const { return isForensic_; }

    // ---- Any partition. They are numbered from 0 by their place on the drive, the gaps between them included.

    /// Makes the partition current and looks for its file system; finding none is no failure. Whatever was known of
    /// the partition is dropped, its store too.
    bool analyzePartition(int32_t index);

    /// Gives the partition a new store, whose first segment file (named in UTF-8) must not exist yet.
    bool setPIM(const std::string& storeFileName, int64_t segmentSize, int32_t index);
    /// The partition's store; when `setPIM` could not create it, tries again. Valid until the partition is analysed
    /// again or the drive is forgotten.
    [[nodiscard]] PartitionInformationManager* getPartitionInformationManager(int32_t index);
    /// Gives back the address space of every store, and lets go of their files so that they can be deleted. The
    /// records stay, and a store's file is mapped again when one of them is read.
    void unmapStores();

    [[nodiscard]] int64_t getPartitionSize(int32_t index) const;
    [[nodiscard]] int32_t getFSStartingCluster(int32_t index) const;
    /// Valid until the drive is forgotten.
    [[nodiscard]] FileSystemConfiguration* getFileSystemConfiguration(int32_t index);

    // ---- The current partition

    bool populateUnallocatedSpace();
    /// Collects the free space again, then fills the partition's store. Works once for each `analyzePartition`.
    bool decodeFileTable();

    /// Both replace the geometry with the user's: clusters of that size (0 means 512) from `offset` on, counted from
    /// the start of the drive and of the partition respectively. Negative values are refused.
    bool overrideDisk(int64_t size, int32_t clusterSize, int64_t offset);
    bool overridePartition(int32_t clusterSize, int64_t offset);

    /// The free space; null until it has been collected.
    [[nodiscard]] const io::BlockLayout* getBlockLayout() const;
    [[nodiscard]] PartitionType getPartitionType() const { return current_.type; }
    [[nodiscard]] int64_t getPartitionOffset() const { return current_.offset; }
    /// From the partition's first byte to its first cluster.
    [[nodiscard]] int64_t getFileSystemOffset() const;
    [[nodiscard]] bool wasFileSystemInitialized() const { return current_.fileSystemInitialized; }
    [[nodiscard]] bool wasDriveFormatted() const { return current_.wasFormatted; }
    [[nodiscard]] bool hasFileSystem() const;
    [[nodiscard]] std::string_view getFileSystem() const;
    /// As the volume stores it: not necessarily valid UTF-8.
    [[nodiscard]] std::string getVolumeName() const;
    /// In bytes. Without a file system, all of the partition is free.
    [[nodiscard]] int64_t getFreeSpace() const;
    [[nodiscard]] int64_t getTotalClusterCount() const;
    [[nodiscard]] int32_t getClusterSize() const;
    [[nodiscard]] uint32_t getSectorSize() const;

    // ---- Size carving

    /// Grows the incomplete carved records of the given types (none means NEF, DNG, ORF, ARW, TIFF and BMP) into the
    /// free blocks after them, and stores them as `SizeCarved`. True also when it was stopped.
    bool sizeCarver(std::span<const FileType> types, const io::BlockLayout& free, PartitionInformationManager* store,
                    io::FileLayoutToByteStream* bytes, int64_t blockSize);
    [[nodiscard]] const ProgressStatus& getProgressStatus() const { return progress_; }
    void stopProcess() { progress_.requestStop(); }

private:
    struct Store;

    struct Partition {
        PartitionEntry entry;
        /// The last is the entry's. One that `setPIM` replaced stays, since it may still be borrowed.
        std::vector<std::unique_ptr<Store>> stores;
    };

    struct CurrentPartition {
        PartitionEntry* entry = nullptr;
        PartitionType type = PartitionType::NotAnalyzed;
        int64_t offset = 0;
        bool fileSystemInitialized = false;
        bool freeSpaceCollected = false;
        bool wasFormatted = false;
    };

    [[nodiscard]] bool isDriveInitialized() const { return !partitions_.empty(); }
    [[nodiscard]] bool isPartition(int32_t index) const { return index >= 0 && index < getPartitionCount(); }
    void forgetDrive();
    bool readPartitionMap(int64_t diskSize);
    void makeCurrent(int32_t index);
    bool findFileSystem();
    bool overrideGeometry(int64_t size, int32_t clusterSize, int64_t base, int64_t offset);
    static bool createStore(Partition& partition, int64_t segmentSize);

    io::BasicInputStream stream_;
    std::u16string drivePath_;
    PartitionContainer container_;
    std::vector<Partition> partitions_;  ///< In the container's order.
    CurrentPartition current_;
    /// From an `analyzePartition` that found a file system until its table is decoded or something fails.
    std::unique_ptr<FileSystemReader> reader_;
    bool isForensic_ = true;
    ProgressStatus progress_;
};

}  // namespace Reassembly
