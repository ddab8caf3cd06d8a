#include "disk/filesystems/ntfs/NTFSTableDecoder.h"

#include "disk/CorvaneTools.h"
#include "disk/filesystems/AllocationBitmap.h"
#include "disk/filesystems/ntfs/MasterFileTable.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

using namespace ntfs;

namespace {

RecordState stateOf(const FileRecord& record) {
    return record.flags.has(RecordFlag::Deleted) ? RecordState::Deleted : RecordState::Active;
}

}  // namespace

// ---- The volume

bool NTFSTableDecoder::is_decodeable(io::MediaStream& window, FileSystemConfiguration& configuration) {
    const ByteView bootSector = SectorCursor(window, io::BlockRange(0, 0)).next();
    if (!hasNTFSSignature(bootSector)) return false;
    setFileSystemType(FileSystemType::Ntfs);

    const auto geometry = parseBootSector(bootSector);
    volume_ = geometry ? readSystemRecords(window, *geometry) : std::nullopt;
    const auto free = readFreeClusters(window);
    if (!free) return false;

    describePartition();
    entry().freeBytes = static_cast<int64_t>(CorvaneTools::countBlocks(*free)) * geometry->clusterBytes();
    configuration.blockSize = geometry->clusterBytes();
    return true;
}

/// The system records follow each other at the start of the $MFT, so they can be read before its runs are known.
std::optional<NTFSTableDecoder::Volume> NTFSTableDecoder::readSystemRecords(io::MediaStream& window,
                                                                            const NTFSGeometry& geometry) {
    const BlockNumber first = geometry.mftPosition / kSectorBytes;
    const int64_t recordSectors = geometry.recordSize / kSectorBytes;
    SectorCursor table(window, io::BlockRange(first, first + (kBitmapRecord + 1) * recordSectors - 1));
    const auto read = [&](RecordNumber number) {
        table.seek(number * recordSectors);
        auto record = readRecord(table, MFTRecordParser(geometry));
        if (record) record->recordNumber = number;
        return record;
    };

    const auto mft = read(kMftRecord);
    const auto bitmap = read(kBitmapRecord);
    const auto volume = read(kVolumeRecord);
    const auto logFile = read(kLogFileRecord);
    const auto root = read(kRootRecord);
    if (!mft || !bitmap || !volume || !logFile || !root) return std::nullopt;
    return Volume{.geometry = geometry,
                  .version = volume->version.value_or(NTFSVersion::V3_1),
                  .name = volume->volumeName,
                  .mftRuns = mft->mainRuns(),
                  .bitmapRuns = bitmap->mainRuns(),
                  .logFileRuns = logFile->mainRuns(),
                  .root = *root};
}

void NTFSTableDecoder::describePartition() {
    const NTFSGeometry& geometry = volume_->geometry;
    PartitionInfo& info = entry().info;
    info.name = volume_->name;
    info.clusterBytes = geometry.clusterBytes();
    info.sectorsPerCluster = geometry.sectorsPerCluster;
    info.sectorBytes = geometry.sectorBytes;
    info.clusters = geometry.clusters();
    info.mediaByte = geometry.mediaByte;
    info.totalSectors = geometry.totalSectors;
    if (info.sizeBytes == 0) info.sizeBytes = geometry.totalSectors * geometry.sectorBytes;
}

int64_t NTFSTableDecoder::clustersOnMedium(const io::MediaStream& window) const {
    return blocksOnMedium(window, volume_->geometry.clusters(), volume_->geometry.clusterBytes());
}

std::optional<io::BlockLayout> NTFSTableDecoder::readFreeClusters(io::MediaStream& window) const {
    if (!volume_ || volume_->bitmapRuns.empty()) return std::nullopt;
    const SectorCursor bitmap(window, volume_->geometry.sectorsOf(volume_->bitmapRuns));
    return readFreeRanges(bitmap, clustersOnMedium(window), BitOrder::LeastSignificantFirst);
}

bool NTFSTableDecoder::populateUnallocatedSpace(io::MediaStream& window) {
    auto free = readFreeClusters(window);
    if (free) entry().unallocated = std::move(*free);
    return free.has_value();
}

// ---- The files

TableDecodeResult NTFSTableDecoder::decode(io::MediaStream& window) {
    if (!adoptStore()) {
        diagnose("PIM is NULL");
        return TableDecodeResult::Failed;
    }
    if (!volume_ || volume_->mftRuns.empty()) return TableDecodeResult::Failed;

    const MFTRecordParser parser(volume_->geometry, volume_->version);
    logCopies_.scanForFileRecords(window, parser, volume_->logFileRuns);
    startAllocatedSpace(0, clustersOnMedium(window));
    parseMFTTableNew(window, parser);
    storeFileCounts();
    return checkConsistency() ? TableDecodeResult::Consistent : TableDecodeResult::FreedUnclaimedBlocks;
}

void NTFSTableDecoder::parseMFTTableNew(io::MediaStream& window, const MFTRecordParser& parser) {
    storeRoot();
    MasterFileTable table(window, parser, volume_->mftRuns);
    table.forEachFile([&](const MFTEntry& file) { storeFile(file); });
    for (const auto& [base, extension] : table.orphans()) {
        diagnose("Base Id Not Found : ", base);
        claimLater(extension.attributeRuns);
        if (extension.data()) claimLater(extension.data()->runs);
    }
}

void NTFSTableDecoder::storeRoot() {
    FileRecord root = makeRootRecord();
    fillLocationAndTimes(volume_->root, root);
    storeAs(kRootRecord, root);
}

void NTFSTableDecoder::storeFile(const MFTEntry& file) {
    claimLater(file.attributeRuns);
    if (file.isResident() && !file.data()->inExtension) return;

    FileRecord record;
    fillRecordFromEntry(file, residentContext(), record);
    if (file.deleted) locateDeletedData(file, record);
    if (file.recordNumber == kRootRecord) record.name = record.secondName = makeRootRecord().name;

    record.parentId = idOfParent(file.parent);
    if (record.parentId != 0) {
        storeAs(file.recordNumber, record);
    } else if (file.data()) {
        claimLater(file.data()->runs);
    }
    emitFileRecords(file, record.id);
}

void NTFSTableDecoder::locateDeletedData(const MFTEntry& file, FileRecord& record) const {
    const bool lacksRuns = file.lacksRuns(volume_->geometry.clusterBytes());
    const io::FileLayout* logged = file.hasExtensions ? nullptr : logCopies_.findRuns(file);
    if (logged) record.layout = *logged;
    record.flags.set(RecordFlag::LayoutIntact, !lacksRuns && isInUnallocatedSpace(entry().unallocated, record.layout));
}

/// Stores each named stream as a child of the file.
void NTFSTableDecoder::emitFileRecords(const MFTEntry& file, RecordId id) {
    for (const StreamEntry& stream : file.streams) {
        if (stream.name.empty()) continue;
        FileRecord record = makeStreamRecord(file, stream, residentContext());
        record.parentId = id;
        addFile(record, stateOf(record));
    }
}

/// The record takes the place of whatever stood for that number so far.
void NTFSTableDecoder::storeAs(RecordNumber number, FileRecord& record) {
    record.id = idOf(number);
    if (addFile(record, stateOf(record))) ids_[number] = record.id;
}

RecordId NTFSTableDecoder::idOf(RecordNumber number) const {
    const auto found = ids_.find(number);
    return found == ids_.end() ? 0 : found->second;
}

/// A folder whose record has not come yet, and may never come, gets a nameless placeholder.
RecordId NTFSTableDecoder::idOfParent(RecordNumber parent) {
    if (parent > 0 && !ids_.contains(parent)) {
        FileRecord placeholder = makeFolderRecord({});
        storeAs(parent, placeholder);
    }
    return idOf(parent);
}

ResidentContext NTFSTableDecoder::residentContext() const {
    const NTFSGeometry& geometry = volume_->geometry;
    return {geometry, volume_->mftRuns.front().first() * geometry.clusterBytes(), idOf(kMftRecord)};
}

// ---- The clusters that nothing owns

/// These wait until all files have made their claims: those of a deleted record may overlap a live file's.
void NTFSTableDecoder::claimLater(std::span<const io::BlockRange> runs) {
    otherClaims_.insert(otherClaims_.end(), runs.begin(), runs.end());
}

bool NTFSTableDecoder::checkConsistency() {
    for (const io::BlockRange& run : otherClaims_) allocatedSpace().remove(run);
    if (settleAllocatedSpace() == TableDecodeResult::Consistent) return true;
    diagnose("Total Inconsistency size: ",
             CorvaneTools::countBlocks(allocatedSpace()) * volume_->geometry.clusterBytes());
    return false;
}

}  // namespace Reassembly
