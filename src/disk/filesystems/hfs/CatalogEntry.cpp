/*
 * Turns the bytes of one catalog leaf record into a CatalogEntry. The volume's kind picks the
 * layout, since classic HFS and HFS Plus keep the key, the name and the fields at different
 * places. Both paths give nothing when a length or the record type does not fit. Of a file's
 * extents, only those in the record itself are read here.
 */
#include "disk/filesystems/hfs/CatalogEntry.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "utils/Arithmetic.h"
#include "utils/Unicode.h"

namespace Reassembly::hfs {
namespace {

constexpr int kFolderRecord = 1;
constexpr int kFileRecord = 2;

/// A cdrDirRec.
void readClassicFolder(ByteView data, CatalogEntry& entry) {
    entry.id = data.u32be(6);
    entry.created = data.u32be(10);
    // Classic records hold no access date, so the modification date stands in for it.
    entry.modified = entry.accessed = data.u32be(14);
}

/// A cdrFilRec.
void readClassicFile(ByteView data, int32_t blockSize, CatalogEntry& entry) {
    entry.id = data.u32be(20);
    entry.created = data.u32be(44);
    entry.modified = entry.accessed = data.u32be(48);

    Fork& fork = entry.data;
    const int64_t physicalSize = data.u32be(30);
    fork.logicalSize = data.u32be(26);
    // The larger size counts, so that blocks reserved beyond the logical end are included: 1000
    // logical and 4096 physical bytes in blocks of 2048 make 2.
    fork.totalBlocks = ceilDiv(std::max(fork.logicalSize, physicalSize), blockSize);
    fork.extents = readExtentRecord(data.from(74), FileSystemType::Hfs);
    // Block 0 belongs to the extents-overflow file, so an extent that begins there is none.
    fork.extents.erase(std::ranges::find(fork.extents, 0, &io::BlockRange::first), fork.extents.end());
}

std::optional<CatalogEntry> parseClassicRecord(ByteView record, int32_t blockSize) {
    constexpr size_t kNameAt = 7;
    constexpr size_t kLongestName = 32;
    constexpr size_t kFolderBytes = 70;
    constexpr size_t kFileBytes = 102;
    const size_t nameLength = record.u8(6);
    // The name's length places the data, because an erased record has lost the length of its key.
    // Data begin at an even offset: names of 4 and of 5 bytes both put them at 12.
    const ByteView data = record.from(roundUp(kNameAt + nameLength, 2));
    if (nameLength == 0 || nameLength > kLongestName) return std::nullopt;

    CatalogEntry entry;
    entry.parent = record.u32be(2);
    entry.classicName = record.slice(kNameAt, nameLength).text();
    if (data.u8(0) == kFolderRecord && data.size() >= kFolderBytes) {
        entry.isFolder = true;
        readClassicFolder(data, entry);
    } else if (data.u8(0) == kFileRecord && data.size() >= kFileBytes) {
        entry.erased = record.u8(0) == 0;
        readClassicFile(data, blockSize, entry);
    } else {
        return std::nullopt;
    }
    return entry;
}

/// HFSPlusCatalogFolder and HFSPlusCatalogFile begin alike.
std::optional<CatalogEntry> parsePlusRecord(ByteView record) {
    constexpr size_t kLongestName = 255;
    constexpr size_t kCommonBytes = 88;
    const size_t nameLength = record.u16be(6);
    // Here the key's length places the data; it leaves out its own two bytes.
    const ByteView data = record.from(2 + record.u16be(0));
    const int type = data.u16be(0);
    if (nameLength > kLongestName || data.size() < kCommonBytes) return std::nullopt;
    if (type != kFolderRecord && type != kFileRecord) return std::nullopt;

    CatalogEntry entry;
    entry.isFolder = type == kFolderRecord;
    entry.parent = record.u32be(2);
    // The length counts UTF-16 units, so 10 of them take 20 bytes.
    entry.unicodeName = readUtf16(record.from(8, 2 * nameLength), ByteOrder::Big);
    entry.id = data.u32be(8);
    entry.created = data.u32be(12);
    entry.modified = data.u32be(16);
    entry.accessed = data.u32be(24);
    if (!entry.isFolder) entry.data = readForkData(data.from(kCommonBytes));
    return entry;
}

}  // namespace

boost::posix_time::ptime toTime(Date date) {
    // Without this, an unknown date would come out as 1904-01-01.
    if (date == 0) return {};
    // Widened first, so that dates past 2^31 - 1 seconds, from 1972 on, stay positive.
    return {boost::gregorian::date(1904, 1, 1), boost::posix_time::seconds(int64_t{date})};
}

std::optional<CatalogEntry> parseCatalogRecord(ByteView record, const HFSVolume& volume) {
    return volume.kind == FileSystemType::Hfs ? parseClassicRecord(record, volume.blockSize) : parsePlusRecord(record);
}

}  // namespace Reassembly::hfs
