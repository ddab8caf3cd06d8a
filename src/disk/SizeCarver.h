#pragma once

#include <span>

#include "disk/store/PartitionInformationManager.h"
#include "io/BlockLayout.h"
#include "io/FileLayoutToByteStream.h"
#include "utils/ProgressStatus.h"

namespace Reassembly {

/// Completes carved records that stop short of their file, as those of camera raw, TIFF and BMP files mostly do. It
/// takes a file's size from its leading bytes and adds the free blocks that follow, up to the next such record.
///
/// The work of `CorvaneDisk::sizeCarver`. Borrows all that it is given.
class SizeCarver {
public:
    SizeCarver(const io::BlockLayout& free, PartitionInformationManager& store, io::FileLayoutToByteStream& bytes,
               int64_t blockSize)
        : free_(free), store_(store), bytes_(bytes), blockSize_(blockSize) {}

    /// False only when the store refuses a record.
    [[nodiscard]] bool run(std::span<const FileType> types, ProgressStatus& progress);

private:
    struct Candidate {
        BlockNumber firstBlock;
        RecordId id;

        friend auto operator<=>(const Candidate&, const Candidate&) = default;
    };

    struct Estimate {
        int64_t size;
        bool isKnown;  ///< Otherwise `size` is only how much to take for a second look.
    };

    [[nodiscard]] std::vector<Candidate> findCandidates(std::span<const FileType> types);
    /// The record as it is to be stored, or nothing when it is to stay as it is.
    [[nodiscard]] std::optional<FileRecord> complete(const Candidate& candidate, std::optional<BlockNumber> nextStart);
    [[nodiscard]] std::optional<Estimate> estimateSize(const FileRecord& record);
    /// The record's layout with free blocks added for `size` bytes, up to the start of the next file.
    [[nodiscard]] std::optional<io::FileLayout> grow(const FileRecord& record, int64_t size,
                                                     std::optional<BlockNumber> nextStart) const;
    /// Cuts a record that was grown without knowing its size down to that size. False when it cannot be found.
    [[nodiscard]] bool trim(FileRecord& record);
    [[nodiscard]] std::optional<std::vector<uint8_t>> read(const FileRecord& record);

    const io::BlockLayout& free_;
    PartitionInformationManager& store_;
    io::FileLayoutToByteStream& bytes_;
    int64_t blockSize_;
};

}  // namespace Reassembly
