#pragma once

#include <optional>
#include <vector>

#include "disk/store/PartitionInformationManager.h"
#include "io/FileLayoutToByteStream.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// The bytes of the one file that the `RecoveredFileManager` has in memory. Borrows the stream and the store.
class LoadedFile {
public:
    /// Either may be null. They apply to the next load.
    void setByteStream(io::FileLayoutToByteStream* stream, uint32_t clusterSize) {
        stream_ = stream;
        clusterSize_ = clusterSize;
    }
    void setPIM(PartitionInformationManager* store) { store_ = store; }

    /// Reads whole clusters, but of a live file no more than a cluster beyond its stored size, and nothing past the
    /// end of the medium. A failure leaves nothing.
    bool load(const io::FileLayout& layout, RecordId id);
    void release();

    /// True when the bytes are that record's, and the store has replaced no record since they were read.
    [[nodiscard]] bool holds(RecordId id) const { return id_ == id && store_ && store_->revision() == revision_; }
    [[nodiscard]] ByteView bytes() const { return bytes_; }

    [[nodiscard]] uint32_t clusterSize() const { return clusterSize_; }

private:
    [[nodiscard]] int64_t sizeToLoad(const io::FileLayout& layout, const FileRecord& record) const;
    bool read(const io::FileLayout& layout, int64_t size);

    io::FileLayoutToByteStream* stream_ = nullptr;
    PartitionInformationManager* store_ = nullptr;
    uint32_t clusterSize_ = 0;

    std::vector<uint8_t> bytes_;
    std::optional<RecordId> id_;
    uint64_t revision_ = 0;
};

}  // namespace Reassembly
