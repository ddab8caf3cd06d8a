/*
 * Reads a drive's partition map through one shared stream, then takes a chosen partition through
 * file system detection, free space collection and table decoding. `container_` keeps the map as
 * it was read, while `partitions_` holds working copies in the same order, which analysis and
 * overrides change. `current_` points into `partitions_`, and `reader_` is built on that entry and
 * on `stream_`. The steps after `analyzePartition` need the reader it leaves behind; record stores
 * do not.
 */
#include "disk/CorvaneDisk.h"

#include <algorithm>

#include "disk/CorvaneTools.h"
#include "disk/filesystems/FileSystemReader.h"
#include "disk/partitions/PartitionMapReader.h"
#include "disk/store/PartitionInformationManager.h"
#include "utils/Diagnostics.h"
#include "utils/MakeOrReport.h"

namespace Reassembly {
namespace {

/// The window that a file table is read through.
constexpr uint32_t kFileSystemChunkSize = 4 << 20;
constexpr uint32_t kFileSystemMemoryLimit = 64 << 20;

/// The cache knows a store by its address, which the next store may get.
void forgetCachedPath() {
    // A null store with `force` set overwrites the cached store, id and path, so a lookup in a new
    // store cannot match a stale address.
    CorvaneTools::getFullPath(nullptr, 0, true);
}

}  // namespace

/// A store with the two objects that it borrows.
struct CorvaneDisk::Store {
    Store(SegmentStateManager firstState, PersistentSegment firstSegment)
        : state(std::move(firstState)), segment(std::move(firstSegment)) {}

    // Declaration order matters: `records` is built on `state` and `segment`, so they must be
    // constructed before it and destroyed after it.
    SegmentStateManager state;
    PersistentSegment segment;
    PartitionInformationManager records{state, segment};
};

CorvaneDisk::CorvaneDisk(io::BasicInputStream::DeviceOpener openDevice) : stream_(std::move(openDevice)) {}

CorvaneDisk::~CorvaneDisk() = default;

// ---- The drive

bool CorvaneDisk::determineDiskInformation(const std::u16string& path, int64_t diskSize) {
    forgetDrive();
    drivePath_ = path;
    isForensic_ = false;
    if (!readPartitionMap(diskSize)) {
        forgetDrive();
        return false;
    }
    // From here on the vector keeps its size until the drive is forgotten, so pointers to its
    // entries stay valid, and an index means the same partition in both lists.
    for (const PartitionData& found : container_.partitions) partitions_.push_back({found.entry, {}});
    return true;
}

bool CorvaneDisk::readPartitionMap(int64_t diskSize) {
    PartitionMapReader reader(container_, diskSize, stream_);
    if (!reader.initialize()) {
        return refuse("Reassembly::CorvaneDisk::determineDiskInformation : 357",
                      "_ERROR_ Initialization failed in PartitionMapReader");
    }
    if (!reader.open(drivePath_)) return refuse("_ERROR_ Unable to open drive to determine partitions");
    if (!reader.decode()) return refuse("_ERROR_ Error Decoding");
    if (container_.partitions.empty()) return refuse("_ERROR_ Partition count is less than one.");
    return true;
}

bool CorvaneDisk::reOpenDrive(const std::u16string& path) {
    stream_.close();
    stream_.open(path);
    return stream_.is_open();
}

void CorvaneDisk::close() {
    forgetDrive();
    progress_.start(0);
    // Called for its reset alone. The dropped name still uses up number 000000, so the next
    // recovered file is numbered 000001.
    CorvaneTools::makeRecoveredName(FileType::Unknown, RecordState::NotSet, true);
}

// Goes from borrower to owner: the reader was built on the current entry and the stream, and
// `current_` points into `partitions_`. The path cache is emptied after the stores whose address
// it might hold are destroyed.
void CorvaneDisk::forgetDrive() {
    reader_.reset();
    current_ = {};
    partitions_.clear();
    forgetCachedPath();
    container_ = {};
    stream_.close();
    drivePath_.clear();
}

io::InputStream* CorvaneDisk::getInputStream() {
    if (stream_.is_open()) return &stream_;
    diagnose("_WARNING_ poIStream is NULL");
    return nullptr;
}

int64_t CorvaneDisk::getTotalPartitionSize() const {
    int64_t total = 0;
    for (const PartitionData& partition : container_.partitions) {
        // Stays at INT64_MAX once the sum overflows. The sizes come from the map as read, so an
        // override changes `getPartitionSize` but not this total.
        total = checkedAdd(total, partition.entry.info.sizeBytes).value_or(INT64_MAX);
    }
    return total;
}

// ---- Any partition

bool CorvaneDisk::analyzePartition(int32_t index) {
    constexpr std::string_view kHere = "Reassembly::CorvaneDisk::analyzePartition:";
    diagnose("_DEBUG_ Analyzing Partition: ", index, " of ", drivePath_);
    if (!isDriveInitialized()) return refuse("_ERROR_ Drive not initialized. ", kHere, 472);
    if (!isPartition(index)) return refuse("_ERROR_ (tnPartition >= pnPartition) ", kHere, 482);
    if (!stream_.is_open()) return refuse("_ERROR_ poIStream is NULL. ", kHere, 487);

    // The refusals above leave the former current partition as it was; from here on it is
    // replaced, even when `findFileSystem` then fails.
    makeCurrent(index);
    return findFileSystem();
}

void CorvaneDisk::makeCurrent(int32_t index) {
    const PartitionData& found = *std::next(container_.partitions.begin(), index);
    // The old reader goes first, since it may have been built on the very entry that is
    // overwritten next.
    reader_.reset();
    // Starting over from the map's copy undoes overrides and the results of an earlier analysis,
    // and destroys the partition's stores. The entry itself keeps its address.
    partitions_[index] = {found.entry, {}};
    forgetCachedPath();

    PartitionEntry& entry = partitions_[index].entry;
    entry.configuration.chunkSize = kFileSystemChunkSize;
    entry.configuration.memoryLimit = kFileSystemMemoryLimit;
    current_ = {.entry = &entry, .type = found.type, .offset = found.byteOffset};
    diagnose("_DEBUG_ Partition Offset", found.byteOffset, ", Type: ", found.type, ", FSC MS: ", entry.info.sizeBytes,
             ", FSC BS: ", entry.info.clusterBytes, ", FSC BC: ", entry.info.clusters);
}

bool CorvaneDisk::findFileSystem() {
    auto reader = makeOrReport<FileSystemReader>("_ERROR_ FileSystemReader is Null", *current_.entry, stream_);
    if (!reader) return false;
    diagnose(isForensic_ ? "Forensic Type" : "Non Forensic Type");
    if (!reader->open(drivePath_)) return refuse("_ERROR_ FSR failed to open ");

    // An unrecognised file system still returns true; false means that the reader could not be
    // made or could not open the drive. The flag outlives the reader, for `getFreeSpace` and
    // `getFileSystemOffset`.
    current_.fileSystemInitialized = reader->initialize();
    if (current_.fileSystemInitialized) {
        diagnose("_DEBUG_ FSR INIT SUCCESS, FSC BS: ", current_.entry->info.clusterBytes);
        diagnose("MSc BS: ", current_.entry->configuration.blockSize);
        reader_ = std::move(reader);
    } else {
        diagnose("_WARNING_ FSR Failed to Initialize");
    }
    return true;
}

bool CorvaneDisk::setPIM(const std::string& storeFileName, int64_t segmentSize, int32_t index) {
    if (!isPartition(index)) return false;
    Partition& partition = partitions_[index];
    // Recorded before the attempt, so that after a failure `getPartitionInformationManager` can
    // try again with the same name.
    partition.entry.setPimFileName(storeFileName, segmentSize);
    return createStore(partition, segmentSize);
}

PartitionInformationManager* CorvaneDisk::getPartitionInformationManager(int32_t index) {
    if (!isPartition(index)) return nullptr;
    Partition& partition = partitions_[index];
    const PartitionEntry& entry = partition.entry;
    if (entry.store) return entry.store;

    diagnose("pim is null creating again");
    if (entry.storeFileName.empty()) {
        diagnose("_ERROR_ Filename for PIM is empty. Reassembly::CorvaneDisk::getPartitionInformationManager:1080");
        return nullptr;
    }
    // The result needs no check: `entry` refers to the entry that `createStore` fills in, so its
    // pointer is set on success and still null on failure.
    createStore(partition, entry.segmentSize != 0 ? entry.segmentSize : SegmentStateManager::kDefaultSegmentSize);
    return entry.store;
}

bool CorvaneDisk::createStore(Partition& partition, int64_t segmentSize) {
    const SegmentStateManager state(partition.entry.storeFileName, segmentSize);
    PersistentSegment segment;
    if (!segment.create(state.getFileName(), segmentSize)) {
        return refuse("_ERROR_ Could not create segment. File ", state.getFileName(), " already exist!");
    }
    auto store = makeOrReport<Store>(
        "_ERROR_ Memory couldnt be allocated to pim. Reassembly::CorvaneDisk::getPartitionInformationManager:1130",
        state, std::move(segment));
    if (!store) return false;
    // The partition's stores change only once both segment and store exist. Each store has its own
    // allocation, so growing the vector does not break pointers to `records` handed out earlier.
    partition.stores.push_back(std::move(store));
    partition.entry.store = &partition.stores.back()->records;
    return true;
}

void CorvaneDisk::unmapStores() {
    for (Partition& partition : partitions_) {
        for (const auto& store : partition.stores) store->records.unmap();
    }
}

int64_t CorvaneDisk::getPartitionSize(int32_t index) const {
    return isPartition(index) ? partitions_[index].entry.info.sizeBytes : 0;
}

int32_t CorvaneDisk::getFSStartingCluster(int32_t index) const {
    return isPartition(index) ? partitions_[index].entry.configuration.firstBlock : 0;
}

FileSystemConfiguration* CorvaneDisk::getFileSystemConfiguration(int32_t index) {
    return isPartition(index) ? &partitions_[index].entry.configuration : nullptr;
}

// ---- The current partition

bool CorvaneDisk::populateUnallocatedSpace() {
    constexpr std::string_view kHere = "Reassembly::CorvaneDisk::populateUnallocatedSpace:";
    if (!isDriveInitialized()) return false;
    if (!reader_) return refuse("_ERROR_ FSR is NULL: ", kHere, 880);

    current_.freeSpaceCollected = reader_->populateUnallocatedSpace();
    if (current_.freeSpaceCollected) return true;
    // Without the reader, `decodeFileTable` is refused as well until the partition is analysed
    // again.
    reader_.reset();
    return refuse("_ERROR_ FSR Unable to populateUnallocatedSpace ", kHere, 886);
}

bool CorvaneDisk::decodeFileTable() {
    current_.wasFormatted = false;
    if (!reader_) return refuse("_ERROR_ FSR is NULL: ");

    // The local takes the reader over, so it is destroyed on every way out and a second call finds
    // none.
    const auto reader = std::move(reader_);
    // The table is decoded only when the free space could be collected, and any result but
    // `Failed` counts as success. After a failure `getBlockLayout` gives null, even if
    // `populateUnallocatedSpace` had succeeded before.
    current_.freeSpaceCollected = reader->populateUnallocatedSpace() && reader->decode() != TableDecodeResult::Failed;
    if (!current_.freeSpaceCollected) return false;

    current_.wasFormatted = current_.entry->wasFormatted;
    diagnose("MSc BS2: ", current_.entry->configuration.blockSize);
    diagnose("Was Formattted :: ", current_.wasFormatted ? "true" : "false");
    return true;
}

bool CorvaneDisk::overrideDisk(int64_t size, int32_t clusterSize, int64_t offset) {
    diagnose("_DEBUG_ Overriding Settings: ", size, ", CS: ", clusterSize, ", OS: ", offset);
    if (!current_.entry || !overrideGeometry(size, clusterSize, 0, offset)) return false;
    // The new offset was counted from the start of the drive, so the base becomes 0 too; otherwise
    // `getFileSystemOffset` would subtract the old one.
    current_.offset = 0;
    return true;
}

bool CorvaneDisk::overridePartition(int32_t clusterSize, int64_t offset) {
    diagnose("_DEBUG_ Overriding Partition: CS: ", clusterSize, ", OS: ", offset);
    return current_.entry && overrideGeometry(current_.entry->info.sizeBytes, clusterSize, current_.offset, offset);
}

/// The current entry becomes `size` bytes at `base` on the drive, with its clusters from `offset` within them on.
bool CorvaneDisk::overrideGeometry(int64_t size, int32_t clusterSize, int64_t base, int64_t offset) {
    // All checks come before the first write, so a refused override leaves the entry as it was. A
    // sum that overflows is refused like a negative value.
    const auto byteOffset = checkedAdd(base, offset);
    if (size < 0 || clusterSize < 0 || offset < 0 || !byteOffset) return false;
    if (clusterSize == 0) clusterSize = kSectorBytes;

    PartitionEntry& entry = *current_.entry;
    entry.info.sizeBytes = size;
    entry.info.clusterBytes = clusterSize;
    // A last, partial cluster counts as a whole one: 10,000 bytes with an offset of 1,000 leave
    // 9,000, which is 3 clusters of 4,096. An offset past the end gives 0.
    entry.info.clusters = ceilDiv(std::max<int64_t>(size - offset, 0), clusterSize);
    entry.configuration.byteOffset = *byteOffset;
    entry.configuration.blockSize = clusterSize;
    entry.configuration.firstBlock = 0;
    return true;
}

const io::BlockLayout* CorvaneDisk::getBlockLayout() const {
    // The flag is set only through a reader, which exists only for a current entry, so `entry` is
    // not null when it is true.
    return current_.freeSpaceCollected ? &current_.entry->unallocated : nullptr;
}

/// A partition without a file system that was recognised has no data area of its own to begin later.
int64_t CorvaneDisk::getFileSystemOffset() const {
    if (!current_.fileSystemInitialized) return 0;
    // With the partition at 1,048,576 and the clusters from 1,081,344 on, this gives 32,768.
    return current_.entry->configuration.byteOffset - current_.offset;
}

bool CorvaneDisk::hasFileSystem() const {
    // Relies on the order of the enumerators: `Unknown` and anything below it count as no file
    // system.
    return current_.entry && current_.entry->fileSystemType > FileSystemType::Unknown;
}

std::string_view CorvaneDisk::getFileSystem() const {
    return current_.entry ? fileSystemName(current_.entry->fileSystemType) : "";
}

std::string CorvaneDisk::getVolumeName() const {
    return current_.entry ? current_.entry->info.name : "";
}

int64_t CorvaneDisk::getFreeSpace() const {
    if (!current_.entry) return 0;
    return current_.fileSystemInitialized ? current_.entry->freeBytes : current_.entry->info.sizeBytes;
}

int64_t CorvaneDisk::getTotalClusterCount() const {
    return current_.entry ? current_.entry->info.clusters : 0;
}

int32_t CorvaneDisk::getClusterSize() const {
    return current_.entry ? static_cast<int32_t>(current_.entry->info.clusterBytes) : 0;
}

uint32_t CorvaneDisk::getSectorSize() const {
    return current_.entry ? current_.entry->info.sectorBytes : 0;
}

}  // namespace Reassembly
