#pragma once

#include "disk/filesystems/ntfs/MFTEntry.h"
#include "disk/filesystems/ntfs/NTFSGeometry.h"
#include "disk/store/file_meta_data.h"

// From the entries of the $MFT to the records of the store.

namespace Reassembly::ntfs {

/// The keys of the attributes that the records of an NTFS volume carry.
enum class AttributeKey : int32_t {
    ParentNumber = 0,
    RecordNumber = 1,
    FixupData = 2,
    FixupPosition = 3,
    FixupStride = 4,
    DataKind = 4000,  ///< `kResidentKind`, `kStreamKind` or both.
    StartPosition = 4001,
    EndPosition = 4002,  ///< Of the byte after the data.
    ResidentWithin = 4003,
    OffsetWithinMft = 4004,
};

inline constexpr int64_t kResidentKind = 0x800;
inline constexpr int64_t kStreamKind = 0x1000;

/// What it takes to say where resident data lies.
struct ResidentContext {
    const NTFSGeometry& geometry;
    int64_t mftPosition;  ///< In bytes from the start of the volume.
    RecordId mftId;       ///< The $MFT's own record in the store; 0 when it has none.
};

/// Copies the times, the layout and the numbers of the entry and of its parent.
void fillLocationAndTimes(const MFTEntry& entry, FileRecord& record);

/// Copies all that the entry knows into a fresh record. The DOS name, too, is stored as UTF-16LE bytes.
void fillRecordFromEntry(const MFTEntry& entry, const ResidentContext& context, FileRecord& record);

/// The record of one of the entry's named streams, without its parent id.
[[nodiscard]] FileRecord makeStreamRecord(const MFTEntry& entry, const StreamEntry& stream,
                                          const ResidentContext& context);

}  // namespace Reassembly::ntfs
