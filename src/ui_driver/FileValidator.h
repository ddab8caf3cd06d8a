#pragma once

#include <optional>
#include <vector>

#include "disk/store/PartitionInformationManager.h"
#include "io/FileLayoutToByteStream.h"
#include "utils/ByteView.h"
#include "utils/ProgressStatus.h"

namespace Reassembly {

/// A file's name may lie about its content. This gives each live record the type that its first bytes show.
///
/// Borrows the store and the stream. Another thread may read the progress and ask for a stop.
class FileValidator {
public:
    FileValidator(PartitionInformationManager& store, io::FileLayoutToByteStream& files, uint32_t clusterSize);

    /// False when a record could not be stored again. A file that cannot be read keeps its type.
    [[nodiscard]] bool validate_extension();
    void stopValidation_file_extension() { progress_.requestStop(); }
    [[nodiscard]] const ProgressStatus& progress() const { return progress_; }

    /// The type that a file's first bytes show. Where several types share a signature, `detected` tells them apart.
    [[nodiscard]] static FileType get_signature(ByteView start, FileType detected);
    /// `Unknown` for a type whose files must have one of those signatures; any other type as it is.
    [[nodiscard]] static FileType signatureTestedType(FileType type);

private:
    bool validate(RecordId id);
    std::optional<std::vector<uint8_t>> getSector(const FileRecord& record);

    PartitionInformationManager& store_;
    io::FileLayoutToByteStream& files_;
    uint32_t clusterSize_;
    ProgressStatus progress_;
};

}  // namespace Reassembly
