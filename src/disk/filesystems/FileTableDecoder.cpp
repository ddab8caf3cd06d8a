#include "disk/filesystems/FileTableDecoder.h"

#include <algorithm>

#include "disk/CorvaneTools.h"
#include "disk/filesystems/FileExtensionTable.h"
#include "disk/store/PartitionInformationManager.h"

namespace Reassembly {
namespace {

constexpr RecordId kRootId = 1;

FileType typeByName(const FileRecord& record) {
    if (record.secondName.empty()) return FileExtensionTable::getFileType(record.name);
    std::string lowBytes;
    for (const char16_t unit : secondNameOf(record)) lowBytes += static_cast<char>(unit);
    return FileExtensionTable::getFileType(lowBytes);
}

}  // namespace

std::optional<FileRecord> FileTableDecoder::findFileRecord(RecordId id) const {
    return store_ ? store_->find(id) : std::nullopt;
}

bool FileTableDecoder::addFile(FileRecord& record, RecordState state) {
    if (!store_) return false;
    if (!record.flags.has(RecordFlag::Folder)) record.detectedType = typeByName(record);
    record.fileType = record.detectedType;
    if (isDocumentFileType(record.detectedType)) record.flags.set(RecordFlag::Document);

    const auto earlier = record.id == 0 ? std::nullopt : store_->find(record.id);
    if (record.id == 0) record.id = store_->nextId();
    if (!store_->insert(record.id, record, state)) return false;
    record.state = state;

    if (earlier) count(*earlier, earlier->state, -1);
    count(record, state, +1);
    if (state == RecordState::Active && record.detectedType != FileType::Folder) {
        claimBlocks(record.layout, earlier.has_value());
    }
    return true;
}

void FileTableDecoder::count(const FileRecord& record, RecordState state, int64_t change) {
    if (state == RecordState::Deleted) {
        deletedFiles_ += change;
    } else if (state == RecordState::Active && record.parentId != 0 && !record.flags.has(RecordFlag::NoOwnEntry)) {
        allocatedFiles_ += change;
    }
}

/// A range that is partly free, or partly another file's, is not believed, and its blocks get scanned. That test
/// cannot be made for a file that has grown since it was stored: it has claimed part of its ranges itself.
void FileTableDecoder::claimBlocks(const io::FileLayout& layout, bool storedBefore) {
    if (layout.empty() || layout.front().first() < 0) return;
    for (const io::BlockRange& range : layout) {
        if (storedBefore || allocatedSpace_.contains(range)) allocatedSpace_.subtract(range);
    }
}

bool FileTableDecoder::isInUnallocatedSpace(const io::BlockLayout& free, const io::FileLayout& file) {
    return !file.empty() && std::ranges::all_of(file, [&](const auto& range) { return free.contains(range); });
}

bool FileTableDecoder::isDocumentFileType(FileType type) {
    using enum FileType;
    constexpr FileType kDocuments[] = {Doc, Ppt, Xls, Office, Wab, Pdf, Zip, Docx, Pptx, Xlsx};
    return std::ranges::find(kDocuments, type) != std::end(kDocuments);
}

FileRecord FileTableDecoder::makeFolderRecord(RecordFlags flags) {
    FileRecord folder;
    folder.detectedType = folder.fileType = FileType::Folder;
    folder.flags = flags;
    folder.flags.set(RecordFlag::Folder);
    return folder;
}

FileRecord FileTableDecoder::makeRootRecord() {
    FileRecord root = makeFolderRecord({RecordFlag::Live, RecordFlag::NoOwnEntry});
    root.parentId = kRootId;
    root.name = root.secondName = "HD";
    return root;
}

bool FileTableDecoder::adoptStore() {
    if (!store_) store_ = entry_.store;
    return store_ != nullptr;
}

void FileTableDecoder::startAllocatedSpace(BlockNumber first, BlockNumber end) {
    allocatedSpace_ = CorvaneTools::complementLayout(entry_.unallocated, first, end);
}

TableDecodeResult FileTableDecoder::settleAllocatedSpace() {
    for (const io::BlockRange& range : allocatedSpace_) entry_.unallocated.insert(range);
    return allocatedSpace_.empty() ? TableDecodeResult::Consistent : TableDecodeResult::FreedUnclaimedBlocks;
}

void FileTableDecoder::storeFileCounts() {
    entry_.allocatedFiles = allocatedFiles_;
    entry_.deletedFiles = deletedFiles_;
}

}  // namespace Reassembly
