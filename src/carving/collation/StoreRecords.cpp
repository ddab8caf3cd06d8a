#include "carving/collation/StoreRecords.h"

#include "disk/store/PartitionInformationManager.h"
#include "utils/Diagnostics.h"

namespace Reassembly::CorvaneTools {
namespace {

io::FileLayout runsOf(std::span<const MemoryBlock* const> blocks) {
    io::FileLayout runs;
    for (const MemoryBlock* block : blocks) runs.append({block->id(), block->id()});
    return runs;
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

/// Gives the record the identity of the first file among `candidates`, or a new one. False when a candidate cannot
/// be read.
bool identify(PartitionInformationManager& store, FileRecord& record, RecordState state,
              const std::vector<RecordId>& candidates) {
    for (const RecordId id : candidates) {
        auto known = store.find(id);
        if (!known) return false;
        // A FAT folder's layout counts sectors, so it only seems to begin where the file does.
        if (known->flags.has(RecordFlag::Folder) || known->fileType == FileType::Folder) continue;
        known->id = id;
        takeIdentityOf(*known, store, record);
        return true;
    }
    takeNewIdentity(store, record, state);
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
    if (!identify(store, record, RecordState::CarvedHeader, oldestFirst)) {
        diagnose("_ERROR_ in inserting Header", 289);
        return false;
    }
    return insertCarved(store, std::move(record), RecordState::CarvedHeader, header.reachedExpectedSize());
}

bool insertPath(PartitionInformationManager& store, const Path& path) {
    FileRecord record = describe(path);
    auto highestFirst = store.idsStartingAt(path.getHeader()->blockRange().first());
    std::ranges::sort(highestFirst, std::greater());
    if (!identify(store, record, RecordState::Reassembled, highestFirst)) {
        diagnose("Error in inserting Path", 366);
        return false;
    }
    return insertCarved(store, std::move(record), RecordState::Reassembled, path.isComplete());
}

}  // namespace Reassembly::CorvaneTools
