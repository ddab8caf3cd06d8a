/*
 * Recognises a classic HFS or HFS Plus volume and stores a record for each file and folder that
 * its catalog yields. The volume parsed by is_decodeable is kept and used by the later steps, so
 * that call comes first. Decoding walks the extents-overflow file, then the catalog, whose records
 * may name a parent before the parent's own record has come; a map from folder numbers to stored
 * records ties them together. At the end the blocks of the volume's own files are taken out of the
 * allocated space, and what remains is settled.
 */
#include "disk/filesystems/hfs/HFSTableDecoder.h"

#include "disk/CorvaneTools.h"
#include "disk/filesystems/AllocationBitmap.h"
#include "disk/filesystems/FileLayoutBuilder.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

using namespace hfs;

namespace {

/// Copies what files and folders have alike.
void fillRecord(const CatalogEntry& entry, FileRecord& record) {
    using enum HFSTableDecoder::AttributeKey;
    // The parser fills only one of the two names, by the kind of volume; the other is empty.
    record.name = entry.classicName;
    setSecondName(record, entry.unicodeName);
    record.modificationTime = toTime(entry.modified);
    record.accessTime = toTime(entry.accessed);
    record.creationTime = toTime(entry.created);
    record.attributes = {{static_cast<int32_t>(entry.isFolder ? FolderId : FileId), int64_t{entry.id},
                          entry.isFolder ? "Folder ID" : "File ID"},
                         {static_cast<int32_t>(ParentId), int64_t{entry.parent}, "Parent ID"}};
}

/// Gives the record the fork's extents as far as they lie in the volume. False when there are none, or not all do.
bool fillLayout(const Fork& fork, const HFSVolume& volume, FileRecord& record) {
    // Extents after the first bad one are dropped even if they lie in the volume: a layout follows
    // the order of the file, and a gap would shift all that comes after it.
    const auto outside = std::ranges::find_if(
        fork.extents, [&](const io::BlockRange& extent) { return extent.last() >= volume.totalBlocks; });
    FileLayoutBuilder builder;
    std::for_each(fork.extents.begin(), outside, [&](const io::BlockRange& extent) { builder.add(extent); });
    record.layout = builder.layout();

    const bool isSound = !fork.extents.empty() && outside == fork.extents.end();
    // An HFS Plus fork of size 0 may still own blocks. It gets the marker as well, but counts as
    // sound.
    const bool isEmpty = volume.kind == FileSystemType::HfsPlus && fork.logicalSize == 0;
    if (!isSound || isEmpty) record.layout.push_back(HFSTableDecoder::kNoData);
    return isSound;
}

}  // namespace

// ---- The volume

bool HFSTableDecoder::is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) {
    const ByteView header = SectorCursor(window, io::BlockRange(kHeaderSector, kHeaderSector)).next();
    volume_ = parseMasterDirectoryBlock(header);
    if (!volume_) volume_ = parseVolumeHeader(header);
    // This also covers a header that neither parser took: nothing comes back then, so volume_ is
    // set wherever the code below uses it.
    const auto free = readFreeBlocks(window);
    if (!free) return false;

    setFileSystemType(volume_->kind);
    describePartition();
    entry().freeBytes = static_cast<int64_t>(CorvaneTools::countBlocks(*free)) * volume_->blockSize;
    // Block numbers count from the first allocation block, so the offset moves there. It is added
    // to, not set: each successful call moves it again.
    configuration.byteOffset += volume_->firstBlockSector * kSectorBytes;
    return true;
}

void HFSTableDecoder::describePartition() {
    PartitionInfo& info = entry().info;
    info.name = volume_->name;
    info.clusterBytes = volume_->blockSize;
    info.sectorsPerCluster = static_cast<uint16_t>(volume_->blockSize / kSectorBytes);
    info.clusters = volume_->totalBlocks;
    info.totalSectors = volume_->totalSectors;
    info.sizeBytes = volume_->totalSectors * kSectorBytes;
}

// The bitmap and the allocated space both take their length from here, so they cover the same
// blocks.
int64_t HFSTableDecoder::blockCount(const io::MediaStream& window) const {
    return blocksOnMedium(window, volume_->totalBlocks, volume_->blockSize, volume_->firstBlockSector);
}

std::optional<io::BlockLayout> HFSTableDecoder::readFreeBlocks(io::MediaStream& window) const {
    if (!volume_ || volume_->bitmapSectors.empty()) return std::nullopt;
    return readFreeRanges({window, volume_->bitmapSectors}, blockCount(window), BitOrder::MostSignificantFirst);
}

// What is set here is what storeFile compares stale files with, so this belongs before decode. A
// failure leaves the former ranges as they were.
bool HFSTableDecoder::populateUnallocatedSpace(io::MediaStream& window) {
    auto free = readFreeBlocks(window);
    if (free) entry().unallocated = std::move(*free);
    return free.has_value();
}

// ---- The two B-trees. The overflow extents are read first, because the catalog itself may have some.

TableDecodeResult HFSTableDecoder::decode(io::MediaStream& window) {
    if (!adoptStore()) {
        diagnose("_ERROR_ PIM is NULL Reassembly::HFSTableDecoder::decode:645");
        return TableDecodeResult::Failed;
    }
    if (!volume_) return TableDecodeResult::Failed;

    startAllocatedSpace(0, blockCount(window));
    // Stored before the catalog is read, so that entries whose parent is kRootParentId find it and
    // need no placeholder.
    FileRecord root = makeRootRecord();
    storeAs(kRootParentId, root, RecordState::Active);
    const bool complete = volume_->kind == FileSystemType::Hfs ? decodeHFS(window) : decodeHFSPLUS(window);
    storeFileCounts();
    // Also after a failure: the files that were not reached can then be carved.
    const TableDecodeResult result = freeUnclaimedBlocks();
    return complete ? result : TableDecodeResult::Failed;
}

bool HFSTableDecoder::decodeHFS(io::MediaStream& window) {
    BTreeFile extents(window, *volume_, volume_->extentsFile);
    const bool hasOverflow = readOverflow(extents);
    // Built only now, because the constructor maps the catalog's fork as it stands, and
    // readOverflow may just have added extents to it.
    BTreeFile catalog(window, *volume_, volume_->catalogFile);

    if (!catalog.isMapped() || !readCatalog(catalog)) return refuse("Error ");
    if (!extents.isMapped()) return refuse("_ERROR_ Mapping failed. Reassembly::HFSTableDecoder::decodeHFS:1447");
    // A failed walk of the overflow file does not keep the catalog from being read. The files are
    // stored with the extents that were found, and only the result tells of the failure.
    return hasOverflow || refuse("Error ");
}

bool HFSTableDecoder::decodeHFSPLUS(io::MediaStream& window) {
    constexpr std::string_view kHere = "Reassembly::HFSTableDecoder::decodeHFSPLUS";
    BTreeFile extents(window, *volume_, volume_->extentsFile);
    const bool hasOverflow = readOverflow(extents);
    BTreeFile catalog(window, *volume_, volume_->catalogFile);

    if (!catalog.isMapped()) return refuse("_ERROR_ Mapping failed. ", kHere, ":692");
    if (!readCatalog(catalog)) {
        return refuse("Reading Data from block ", catalog.missingSector(), " failed. ", kHere, ":743");
    }
    if (!extents.isMapped()) return refuse("Mapping failed. ", kHere, ":1007");
    return hasOverflow || refuse("get back to work");
}

bool HFSTableDecoder::readOverflow(BTreeFile& extents) {
    // Stale records are taken in too. They come after those of the tree, and the first one for a
    // key holds, so they only fill gaps.
    const bool complete = extents.forEachRecord([&](ByteView record, bool) { overflow_.add(record, volume_->kind); });
    overflow_.complete(kCatalogFileId, volume_->catalogFile);
    // Not needed for reading the catalog, but freeUnclaimedBlocks later removes this file's
    // extents as well.
    overflow_.complete(kAttributesFileId, volume_->attributesFile);
    return complete;
}

bool HFSTableDecoder::readCatalog(BTreeFile& catalog) {
    io::BlockLayout seenIds;
    return catalog.forEachRecord([&](ByteView record, bool stale) {
        auto found = parseCatalogRecord(record, *volume_);
        if (!found) return;
        // A stale record counts only if its number has not come up yet. With 40 in the tree, a
        // stale 40 is an old copy and is dropped; of two stale 41s the first is stored.
        const bool isNew = seenIds.insert({found->id, found->id});
        if (stale && !isNew) return;
        found->isFolder ? storeFolder(*found, stale) : storeFile(*found, stale);
    });
}

// ---- The records

void HFSTableDecoder::storeFolder(const CatalogEntry& folder, bool stale) {
    FileRecord record = makeFolderRecord(stale ? RecordFlag::Deleted : RecordFlag::Live);
    fillRecord(folder, record);
    record.parentId = idOfParent(folder);
    storeAs(folder.id, record, stale ? RecordState::Deleted : RecordState::Active);
}

void HFSTableDecoder::storeFile(CatalogEntry& file, bool stale) {
    FileRecord record;
    fillRecord(file, record);
    record.parentId = idOfParent(file);
    record.size = file.data.logicalSize;
    // Has to come before fillLayout, which would otherwise see only the extents in the record. It
    // uses the overflow extents up, so a later record with the same number finds none.
    overflow_.complete(file.id, file.data);
    const bool hasData = fillLayout(file.data, *volume_, record) && !file.erased;

    // Overflow extents that are lost leave a file with fewer blocks than its size needs.
    const auto blocks = static_cast<int64_t>(CorvaneTools::countLayoutBlocks(record.layout));
    // A size of 10000 bytes in blocks of 4096 needs 3 blocks.
    const bool isWhole = blocks >= ceilDiv(record.size, volume_->blockSize);
    // A stale file's blocks may have gone to another file since, so they must still be
    // unallocated. A live file on classic HFS needs sound extents and an unerased key.
    const bool isTrusted = stale ? isInUnallocatedSpace(entry().unallocated, record.layout)
                                 : hasData || volume_->kind == FileSystemType::HfsPlus;
    record.flags = stale ? RecordFlag::Deleted : RecordFlag::Live;
    record.flags.set(RecordFlag::LayoutIntact, isWhole && isTrusted);
    // Flag and state can differ: a live file without usable extents keeps its Live flag but is
    // stored as Deleted.
    addFile(record, hasData && !stale ? RecordState::Active : RecordState::Deleted);
}

/// The record takes the place of whatever stood for that folder so far.
void HFSTableDecoder::storeAs(NodeId folder, FileRecord& record, RecordState state) {
    // A folder not met before starts with 0. For a known one the old id goes into the new record,
    // which is how a placeholder gives way to the real folder.
    RecordId& id = folderIds_[folder];
    record.id = id;
    if (addFile(record, state)) id = record.id;
}

/// A folder whose record has not come yet, and may never come, gets a nameless placeholder.
RecordId HFSTableDecoder::idOfParent(const CatalogEntry& child) {
    if (!folderIds_.contains(child.parent)) {
        // This state lasts only if the folder's own record never comes, since storeAs then
        // replaces the placeholder along with its state.
        const bool countsAsDeleted = volume_->kind == FileSystemType::Hfs ? !child.isFolder : child.isFolder;
        FileRecord placeholder = makeFolderRecord(RecordFlag::Live);
        storeAs(child.parent, placeholder, countsAsDeleted ? RecordState::Deleted : RecordState::Active);
    }
    return folderIds_[child.parent];
}

TableDecodeResult HFSTableDecoder::freeUnclaimedBlocks() {
    const HFSVolume& volume = *volume_;
    if (volume.kind == FileSystemType::HfsPlus) {
        // The volume header and its spare.
        allocatedSpace().remove({0, 0});
        allocatedSpace().remove({volume.totalBlocks - 1, volume.totalBlocks - 1});
    }
    for (const Fork* file :
         {&volume.allocationFile, &volume.attributesFile, &volume.catalogFile, &volume.extentsFile}) {
        // The catalog and attributes forks include their overflow extents by now, so this has to
        // run after the trees have been read.
        for (const io::BlockRange& extent : file->extents) allocatedSpace().remove(extent);
    }
    return settleAllocatedSpace();
}

}  // namespace Reassembly
