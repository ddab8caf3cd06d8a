#include "disk/filesystems/ntfs/NTFSFileRecords.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "utils/Arithmetic.h"
#include "utils/Unicode.h"

namespace Reassembly::ntfs {
namespace {

/// Not-a-date-time when unknown, and beyond the year 9999, where Boost's calendar ends.
boost::posix_time::ptime toTime(FileTime time) {
    constexpr FileTime kYear10000 = 2'650'467'744'000'000'000;
    constexpr FileTime kUnitsPerMicrosecond = 10;
    if (time <= 0 || time >= kYear10000) return {};
    return {boost::gregorian::date(1601, 1, 1), boost::posix_time::microseconds(time / kUnitsPerMicrosecond)};
}

void addAttribute(FileRecord& record, AttributeKey key, std::string name, FileAttribute::value_type value) {
    record.attributes.push_back({static_cast<int32_t>(key), std::move(value), std::move(name)});
}

/// On the medium the last two bytes of each sector are not the data's. Whoever reads data that covers such a slot
/// needs the first of them, their distance and the true bytes.
void addFixupAttributes(const ResidentData& data, const NTFSGeometry& geometry, FileRecord& record) {
    const int64_t stride = geometry.recordSize / geometry.fixupCount();
    const int64_t firstSlot = roundUp<int64_t>(data.begin + 2, stride) - 2;
    if (firstSlot + 2 > data.end) return;
    addAttribute(record, AttributeKey::FixupStride, "Relative Offset to next Fixup", stride);
    addAttribute(record, AttributeKey::FixupPosition, "Offset To Fixup", data.recordPosition + firstSlot);
    addAttribute(record, AttributeKey::FixupData, "Fixup Data", data.fixupData);
}

void addResidentAttributes(const ResidentData& data, const ResidentContext& context, FileRecord& record) {
    const int64_t start = data.recordPosition + data.begin;
    record.flags.set(RecordFlag::LocatedByAttributes);
    addAttribute(record, AttributeKey::StartPosition, "Start Byte Offset", start);
    addAttribute(record, AttributeKey::EndPosition, "End Byte Offset", data.recordPosition + data.end);
    addAttribute(record, AttributeKey::ResidentWithin, "Resident Within", context.mftId);
    addFixupAttributes(data, context.geometry, record);
    addAttribute(record, AttributeKey::OffsetWithinMft, "Offset Within The File Its Resident In",
                 start - context.mftPosition);
}

}  // namespace

void fillLocationAndTimes(const MFTEntry& entry, FileRecord& record) {
    record.layout = entry.mainRuns();
    record.modificationTime = toTime(entry.modificationTime);
    record.accessTime = toTime(entry.accessTime);
    record.creationTime = toTime(entry.creationTime);
    addAttribute(record, AttributeKey::ParentNumber, "Parent MFT Number", entry.parent);
    addAttribute(record, AttributeKey::RecordNumber, "MFT Number", entry.recordNumber);
}

void fillRecordFromEntry(const MFTEntry& entry, const ResidentContext& context, FileRecord& record) {
    fillLocationAndTimes(entry, record);
    record.size = entry.size();
    record.name = utf16LeBytes(entry.dosName);
    setSecondName(record, entry.longName);

    if (entry.isFolder) record.detectedType = record.fileType = FileType::Folder;
    record.flags.set(RecordFlag::Folder, entry.isFolder);
    record.flags.set(RecordFlag::Live, !entry.isFolder && !entry.deleted);
    record.flags.set(RecordFlag::Deleted, entry.deleted);
    record.flags.set(RecordFlag::LayoutIntact, !entry.isFolder && !entry.lacksRuns(context.geometry.clusterBytes()));
    record.flags.set(RecordFlag::NoOwnEntry, record.name.empty() && record.secondName.empty());

    if (entry.isResident()) {
        addAttribute(record, AttributeKey::DataKind, "", kResidentKind);
        addResidentAttributes(*entry.data()->resident, context, record);
    }
}

FileRecord makeStreamRecord(const MFTEntry& entry, const StreamEntry& stream, const ResidentContext& context) {
    using enum RecordFlag;
    FileRecord record;
    record.flags = entry.deleted ? RecordFlags{Deleted, LocatedByAttributes}
                                 : RecordFlags{Live, LayoutIntact, LocatedByAttributes};
    setSecondName(record, stream.name);
    record.size = stream.size;
    record.layout = stream.runs;

    addAttribute(record, AttributeKey::ParentNumber, "Parent MFT Number", entry.parent);
    addAttribute(record, AttributeKey::RecordNumber, "MFT_Number", entry.recordNumber);
    if (stream.resident) addResidentAttributes(*stream.resident, context, record);
    addAttribute(record, AttributeKey::DataKind, "", kStreamKind | (stream.resident ? kResidentKind : 0));
    return record;
}

}  // namespace Reassembly::ntfs
