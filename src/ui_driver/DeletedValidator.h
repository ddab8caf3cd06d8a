#pragma once

#include <optional>
#include <span>
#include <vector>

#include "disk/store/PartitionInformationManager.h"
#include "io/FileLayoutToByteStream.h"

namespace Reassembly {

/// A deleted entry often still points at its data. This decodes each deleted photo, and when it turns out exactly as
/// long as its entry says, stores it again as `RecordState::ValidatedDeleted` and spares the carvers its blocks.
///
/// Borrows all that it is given.
class DeletedValidator {
public:
    DeletedValidator(PartitionInformationManager& store, io::FileLayoutToByteStream& files,
                     io::BlockLayout& blocksToMap, uint32_t clusterSize, int64_t clusterCount,
                     BlockNumber firstCluster);

    void LogCarving();

private:
    std::vector<FileRecord> findCandidates(std::span<const RecordId> ids);
    [[nodiscard]] std::optional<io::FileLayout> presumedLayout(const FileRecord& record) const;
    std::optional<std::vector<uint8_t>> getData(const io::FileLayout& layout);
    bool confirmIfAffordable(FileRecord record);
    bool confirm(FileRecord record);
    bool reRegister(FileRecord record);

    PartitionInformationManager& store_;
    io::FileLayoutToByteStream& files_;
    io::BlockLayout& blocksToMap_;
    uint32_t clusterSize_;
    BlockNumber firstCluster_;
    BlockNumber endCluster_;  ///< One past the last.
    int64_t freeBytes_;
    int64_t wasteLeft_;
};

}  // namespace Reassembly
