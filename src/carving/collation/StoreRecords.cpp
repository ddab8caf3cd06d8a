#include "carving/collation/StoreRecords.h"

#include <algorithm>

#include "disk/store/PartitionInformationManager.h"
#include "utils/Diagnostics.h"

namespace Reassembly::CorvaneTools {
namespace {

io::FileLayout runsOf(std::span<const MemoryBlock* const> blocks) {
    io::FileLayout runs;
    for (const MemoryBlock* block : blocks) runs.append({block->id(), block->id()});
    return runs;
}

int64_t blockSizeOf(const Fragment& fragment) {
    return fragment.blocks().empty() ? 0 : std::ssize(fragment.blocks().front()->buffer());
}

FileRecord describe(const Path& path) {
    FileRecord record;
    record.detectedType = record.fileType = path.getHeader()->fileType();
    record.size = path.getSize();
    for (const Fragment* fragment : path) fragmentToFileLayout(*fragment, record.layout);
    return record;
}

void takeNewIdentity(PartitionInformationManager& store, FileRecord& record, RecordState state) {
    const std::string name = makeRecoveredName(record.fileType, state);
    record.id = store.nextId();
    record.flags = {RecordFlag::NoOwnEntry, RecordFlag::Deleted};
    setSecondName(record, std::u16string(name.begin(), name.end()));
}

void takeIdentityOf(const FileRecord& known, PartitionInformationManager& store, FileRecord& record) {
    record.id = known.state == RecordState::Deleted ? store.nextId() : known.id;
    record.name = known.name;
    record.secondName = known.secondName;
    record.modificationTime = known.modificationTime;
    record.accessTime = known.accessTime;
    record.creationTime = known.creationTime;
    record.parentId = known.parentId;
    record.attributes = known.attributes;
    record.flags = known.flags;
}

/// Whether the deleted file's size takes up as many blocks as the record does.
bool fillsTheBlocksOf(const FileRecord& known, const FileRecord& record, int64_t blockSize) {
    return known.state == RecordState::Deleted && known.size > 0 && known.size <= record.size &&
           known.size > record.size - blockSize;
}

bool isFolder(const FileRecord& known) {
    return known.flags.has(RecordFlag::Folder) || known.fileType == FileType::Folder;
}

/// Gives the record the identity of the first file among `candidates`, or a new one. False when a candidate cannot
/// be read.
///
/// A file written into the clusters of one that was deleted before it leaves two deleted entries that begin at the
/// same block, once it is deleted too; only its own tells the size that the record's blocks hold. So the first whose
/// size fits is taken before the first of all.
bool identify(PartitionInformationManager& store, FileRecord& record, RecordState state,
              const std::vector<RecordId>& candidates, int64_t blockSize) {
    std::vector<FileRecord> files;
    for (const RecordId id : candidates) {
        auto known = store.find(id);
        if (!known) return false;
        // A FAT folder's layout counts sectors, so it only seems to begin where the file does.
        if (isFolder(*known)) continue;
        known->id = id;
        files.push_back(std::move(*known));
    }
    if (files.empty()) {
        takeNewIdentity(store, record, state);
        return true;
    }
    const auto fits =
        std::ranges::find_if(files, [&](const FileRecord& file) { return fillsTheBlocksOf(file, record, blockSize); });
    takeIdentityOf(fits == files.end() ? files.front() : *fits, store, record);
    return true;
}

bool insertCarved(PartitionInformationManager& store, FileRecord record, RecordState state, bool intact) {
    record.flags.set(RecordFlag::LayoutIntact, intact);
    record.flags.clear(RecordFlag::Live);
    const RecordId id = record.id;
    return store.insert(id, std::move(record), state);
}

}  // namespace

void clustersToBlockLayout(std::span<const MemoryBlock* const> blocks, io::BlockLayout& out) {
    for (const io::BlockRange& run : runsOf(blocks)) out.insert(run);
}

void fragmentToFileLayout(const Fragment& fragment, io::FileLayout& out) {
    for (const io::BlockRange& run : runsOf(fragment.blocks())) out.add(run);
}

bool insertHeader(PartitionInformationManager& store, const Header& header) {
    FileRecord record = describe(Path(&header));
    const auto oldestFirst = store.idsStartingAt(header.blockRange().first());
    if (!identify(store, record, RecordState::CarvedHeader, oldestFirst, blockSizeOf(header))) {
        diagnose("_ERROR_ in inserting Header", 289);
        return false;
    }
    return insertCarved(store, std::move(record), RecordState::CarvedHeader, header.reachedExpectedSize());
}

bool insertPath(PartitionInformationManager& store, const Path& path) {
    FileRecord record = describe(path);
    auto highestFirst = store.idsStartingAt(path.getHeader()->blockRange().first());
    std::ranges::sort(highestFirst, std::greater());
    if (!identify(store, record, RecordState::Reassembled, highestFirst, blockSizeOf(*path.getHeader()))) {
        diagnose("Error in inserting Path", 366);
        return false;
    }
    return insertCarved(store, std::move(record), RecordState::Reassembled, path.isComplete());
}

}  // namespace Reassembly::CorvaneTools
