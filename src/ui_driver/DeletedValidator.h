#pragma once

#include <optional>
#include <span>
#include <vector>

#include "carving/carvers/sht/JoinStatistics.h"
#include "carving/reassembly/JpegReassemblySettings.h"
#include "disk/store/PartitionInformationManager.h"
#include "io/FileLayoutToByteStream.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// A deleted entry often still points at its data. This decodes each deleted photo, and when it turns out exactly as
/// long as its entry says, stores it again as `RecordState::ValidatedDeleted` and spares the carvers its blocks. A
/// JPEG whose clusters break at a seam is left to the carvers, even when it decodes to its end: its later clusters
/// may hold the tail of another picture.
///
/// Borrows all that it is given. Reads the probability tables from the current directory.
class DeletedValidator {
public:
    DeletedValidator(PartitionInformationManager& store, io::FileLayoutToByteStream& files,
                     io::BlockLayout& blocksToMap, uint32_t clusterSize, int64_t clusterCount, BlockNumber firstCluster,
                     double ignoreThreshold = JpegReassemblySettings().threshold_ignore_match);

    void LogCarving();

private:
    std::vector<FileRecord> findCandidates(std::span<const RecordId> ids);
    [[nodiscard]] std::optional<io::FileLayout> presumedLayout(const FileRecord& record) const;
    std::optional<std::vector<uint8_t>> getData(const io::FileLayout& layout);
    bool confirmIfAffordable(FileRecord record);
    bool confirm(FileRecord record);
    bool reRegister(FileRecord record);
    [[nodiscard]] std::optional<uint64_t> decodedSize(FileType type, ByteView data) const;
    [[nodiscard]] std::optional<uint64_t> unbrokenJpegSize(ByteView data) const;

    PartitionInformationManager& store_;
    io::FileLayoutToByteStream& files_;
    io::BlockLayout& blocksToMap_;
    uint32_t clusterSize_;
    BlockNumber firstCluster_;
    BlockNumber endCluster_;  ///< One past the last.
    int64_t freeBytes_;
    int64_t wasteLeft_;
    /// A seam that scores above this proves a break alone.
    double ignoreThreshold_;
    JoinStatistics statistics_;
};

}  // namespace Reassembly
