#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/FileLayout.h"

namespace Reassembly::ntfs {

/// The index of a record in the master file table ($MFT).
using RecordNumber = int64_t;

inline constexpr RecordNumber kNoRecord = -1;
inline constexpr RecordNumber kMftRecord = 0;
inline constexpr RecordNumber kLogFileRecord = 2;
inline constexpr RecordNumber kVolumeRecord = 3;
inline constexpr RecordNumber kRootRecord = 5;
inline constexpr RecordNumber kBitmapRecord = 6;
inline constexpr RecordNumber kBootRecord = 7;

/// 100-nanosecond units since 1601-01-01 UTC; 0 when unknown.
using FileTime = int64_t;

enum class NTFSVersion { V1_2 = 0, V3_0 = 1, V3_1 = 2 };

/// Data that is small enough to lie inside its file record.
struct ResidentData {
    int64_t recordPosition = 0;  ///< In bytes from the start of the volume.
    uint32_t begin = 0;          ///< In bytes from the start of the record.
    uint32_t end = 0;            ///< One beyond the last byte.
    std::string fixupData;       ///< The record's update-sequence entries: the true last bytes of its sectors.
};

/// A $DATA attribute: a whole data stream, or one piece of a stream whose runs fill several records.
struct StreamEntry {
    std::u16string name;  ///< Empty for the file's own data.
    int64_t size = 0;     ///< Only the first piece knows it.
    std::optional<ResidentData> resident;
    bool inExtension = false;
    io::FileLayout runs;  ///< Without the sparse ones.

    /// The clusters of the stream, counted from its start, that the run list describes: [firstVcn, endVcn).
    uint64_t firstVcn = 0;
    uint64_t endVcn = 0;
};

/// One file record, parsed. A file has one base record, and extension records when that one is too small.
struct MFTEntry {
    /// False when the attributes could not be walked to their end. The entry has those that came before the fault.
    bool wellFormed = false;
    bool isFolder = false;
    bool deleted = false;
    uint64_t logSequenceNumber = 0;
    uint16_t sequenceNumber = 0;            ///< Goes up by one each time that the record is freed.
    RecordNumber recordNumber = kNoRecord;  ///< Records older than NTFS 3.1 do not say.
    uint64_t baseReference = 0;             ///< 0 in a base record.

    RecordNumber parent = kNoRecord;
    std::u16string dosName;
    std::u16string longName;
    int64_t sizeInName = 0;  ///< The size as $FILE_NAME has it, which is often out of date.
    FileTime creationTime = 0;
    FileTime modificationTime = 0;
    FileTime accessTime = 0;

    std::vector<StreamEntry> streams;  ///< Named and unnamed.
    io::FileLayout indexRuns;          ///< A folder's index.
    bool hasExtensions = false;
    /// The clusters of all that is not data: indexes, their bitmaps, the attribute list and the security descriptor.
    std::vector<io::BlockRange> attributeRuns;

    /// Only $Volume has these.
    std::string volumeName;
    std::optional<NTFSVersion> version;

    [[nodiscard]] bool isExtension() const { return baseReference != 0; }
    [[nodiscard]] RecordNumber baseNumber() const {
        return static_cast<RecordNumber>(baseReference & 0xFFFF'FFFF'FFFF);
    }

    /// The unnamed stream, or null.
    [[nodiscard]] const StreamEntry* data() const;
    [[nodiscard]] bool isResident() const { return data() && data()->resident; }
    [[nodiscard]] int64_t size() const { return data() ? data()->size : sizeInName; }
    /// The clusters of the index, or else those of the data.
    [[nodiscard]] const io::FileLayout& mainRuns() const;

    /// About how much memory the entry takes.
    [[nodiscard]] size_t footprint() const;

    /// True when part of the data was described in an extension record that has been lost.
    [[nodiscard]] bool lacksRuns(int64_t clusterBytes) const;

    /// True when `extension` was written for this file, not for an earlier one in the same record, and was not
    /// given up while the file lived on.
    [[nodiscard]] bool owns(const MFTEntry& extension) const;
    /// Takes over what an extension record knows and this one does not. Follow the last of them with `joinStreams`.
    void absorb(MFTEntry extension);
    /// Makes one stream of all pieces with the same name, their runs in the order of the file.
    void joinStreams();
};

}  // namespace Reassembly::ntfs
