#pragma once

#include <algorithm>
#include <map>
#include <optional>

#include "disk/CorvaneDisk.h"
#include "disk/CorvaneTools.h"
#include "disk/store/PartitionInformationManager.h"
#include "io/FileLayoutToByteStream.h"
#include "support/MemoryMedium.h"
#include "support/TempDir.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {

/// Gives a copy of the bytes, whatever the path.
inline io::BasicInputStream::DeviceOpener memoryOpener(Bytes medium, MemoryDevice::Fault fault = {}) {
    return [medium = std::move(medium), fault = std::move(fault)](const std::u16string&) {
        return std::make_unique<MemoryDevice>(medium, fault);
    };
}

/// A disk object whose partition map has been read, driven the way the user interface drives it.
class OpenDisk {
public:
    explicit OpenDisk(io::BasicInputStream::DeviceOpener opener) : disk(std::move(opener)) {
        disk.determineDiskInformation(u"memory", 0);
    }
    explicit OpenDisk(Bytes medium, MemoryDevice::Fault fault = {})
        : OpenDisk(memoryOpener(std::move(medium), std::move(fault))) {}
    explicit OpenDisk(const std::filesystem::path& image) { disk.determineDiskInformation(image.u16string(), 0); }

    /// Makes the partition current, gives it a store and decodes its file table.
    bool decode(int32_t partition = 0, int64_t segmentSize = SegmentStateManager::kDefaultSegmentSize) {
        partition_ = partition;
        const std::string storeName = toUtf8((folder_ / concatenate("store", ++stores_)).u16string());
        return disk.analyzePartition(partition) && disk.hasFileSystem() &&
               disk.setPIM(storeName, segmentSize, partition) && disk.populateUnallocatedSpace() &&
               disk.decodeFileTable();
    }

    // The rest is about the partition that was decoded last.

    [[nodiscard]] PartitionInformationManager& store() { return *disk.getPartitionInformationManager(partition_); }

    /// The free space, with the blocks that were marked as used but belonged to nothing.
    [[nodiscard]] int64_t bytesToScan() const {
        return static_cast<int64_t>(CorvaneTools::countBlocks(*disk.getBlockLayout())) * disk.getClusterSize();
    }

    /// The records in a state, by their paths below the root in UTF-8: "DCIM/photo.jpg". The root is left out.
    [[nodiscard]] std::map<std::string, FileRecord> records(RecordState state) {
        std::map<std::string, FileRecord> found;
        for (const RecordId id : store().stateIndex().idsOf(state)) {
            const FileRecord record = store().find(id).value();
            if (record.parentId == id) continue;
            const std::string path = toUtf8(CorvaneTools::getFullPath(&store(), id));
            found.emplace(path.substr(path.find('/') + 1), record);
        }
        return found;
    }

    [[nodiscard]] io::FileLayoutToByteStream byteStream() {
        return {{.blockSize = disk.getClusterSize(),
                 .byteOffset = disk.getPartitionOffset() + disk.getFileSystemOffset(),
                 .diskEnd = disk.getTotalPartitionSize(),
                 .firstBlock = disk.getFSStartingCluster(partition_)},
                *disk.getInputStream()};
    }

    /// At most `limit` bytes of a file, read through its layout.
    [[nodiscard]] std::optional<Bytes> read(const FileRecord& file, int64_t limit = INT64_MAX) {
        Bytes bytes(std::clamp<int64_t>(file.size, 0, limit));
        if (!byteStream().random_read(bytes, file.layout)) return std::nullopt;
        return bytes;
    }

    CorvaneDisk disk;

private:
    TempDir folder_;
    int32_t partition_ = 0;
    int stores_ = 0;
};

}  // namespace Reassembly::test
