/*
 * Reads the fixed header of a compound file, and refuses it when its sector sizes are impossible.
 * parse copies the sector size, the first directory sector and the list of allocation table
 * sectors; the other fields are only written as diagnostics. The lookups answer from these copies
 * and do not need the header's bytes again. checkRootEntry and listEntryTypes work on directory
 * bytes that the caller supplies.
 */
#include "carving/carvers/CompoundFileHeader.h"

#include <algorithm>

#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr size_t kHeaderSize = 512;
// Byte offsets from the start of the header. The list at 76 holds 109 entries of 4 bytes, so it
// ends exactly at 512.
enum HeaderField : size_t {
    kSectorShiftAt = 30,
    kMiniSectorShiftAt = 32,
    kFatSectorCountAt = 44,
    kFirstDirectorySectorAt = 48,
    kFirstMiniFatSectorAt = 60,
    kMiniFatSectorCountAt = 64,
    kFirstDifatSectorAt = 68,
    kDifatSectorCountAt = 72,
    kDifatAt = 76,
};
/// In a directory entry.
constexpr size_t kObjectTypeAt = 66;

// Powers of two: sectors of 256 to 65536 bytes are accepted.
constexpr uint16_t kSmallestSectorShift = 8;
constexpr uint16_t kLargestSectorShift = 16;

// Compares 16-bit little-endian units, and only as a prefix: a longer name that begins with these
// letters also matches.
bool beginsWithName(ByteView entry, std::u16string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (entry.u16le(i * sizeof(char16_t)) != name[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<CompoundFileHeader> CompoundFileHeader::parse(ByteView bytes) {
    // All fields read below lie within these 512 bytes, so this one check covers them.
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const uint16_t shift = bytes.u16le(kSectorShiftAt);
    if (shift < kSmallestSectorShift || shift > kLargestSectorShift) {
        diagnose("_INFO_ Office Sector Size (power of 2) is out of range: ", shift);
        return std::nullopt;
    }
    const uint16_t miniShift = bytes.u16le(kMiniSectorShiftAt);
    // A mini-sector must be smaller than a sector: shifts of 6 and 9, for 64 and 512 bytes, pass,
    // while 9 and 9 do not.
    if (miniShift == 0 || miniShift >= shift) {
        diagnose("_INFO_ Mini-Sector Size (power of 2) should not be more than Sector size: ", miniShift);
        return std::nullopt;
    }

    CompoundFileHeader header;
    header.sectorSize_ = 1U << shift;
    // The sign matters: 0xFFFFFFFE becomes -2, and with 512-byte sectors getDirectoryOffset then
    // gives (-2 + 1) * 512 = -512.
    header.firstDirectorySector_ = static_cast<int32_t>(bytes.u32le(kFirstDirectorySectorAt));
    for (size_t i = 0; i < header.difat_.size(); ++i) header.difat_[i] = bytes.u32le(kDifatAt + i * sizeof(uint32_t));

    diagnose("_INFO_ Sector Size: ", header.sectorSize_, " Sector MiniSize: ", 1U << miniShift);
    diagnose("_INFO_ Number of SECTS in FAT from header: ", bytes.u32le(kFatSectorCountAt));
    diagnose("_INFO_ First Sector in Directory Chain: ", header.firstDirectorySector_);
    diagnose("_INFO_ First Sector in Mini FAT: ", bytes.u32le(kFirstMiniFatSectorAt));
    diagnose("_INFO_ Number of Sectors in MiniFAT from header: ", bytes.u32le(kMiniFatSectorCountAt));
    diagnose("_INFO_ First Sector in DIF: ", bytes.u32le(kFirstDifatSectorAt));
    diagnose("_INFO_ Number of Sectors in DIF from header: ", bytes.u32le(kDifatSectorCountAt));
    return header;
}

uint32_t CompoundFileHeader::getDifatEntry(int index) const {
    return index >= 0 && index < std::ssize(difat_) ? difat_[index] : kFreeSector;
}

// Counts up to the first free entry and ignores what follows it. A list without a free entry gives
// its full length, 109.
int CompoundFileHeader::getDifatEntryCount() const {
    return static_cast<int>(std::ranges::find(difat_, kFreeSector) - difat_.begin());
}

// Counts whole entries only: a sector of 512 bytes has four. The numbers written start at 1.
void CompoundFileHeader::listEntryTypes(ByteView directorySector) const {
    const size_t count = directorySector.from(0, sectorSize_).size() / kDirectoryEntrySize;
    for (size_t i = 0; i < count; ++i) {
        diagnose("Entry: ", i + 1);
        diagnose("Type: ", directorySector.u8(i * kDirectoryEntrySize + kObjectTypeAt));
    }
}

bool checkRootEntry(ByteView entries) {
    const ByteView second = entries.from(CompoundFileHeader::kDirectoryEntrySize);
    return beginsWithName(entries, u"Root Entry") || beginsWithName(second, u"Pictures") ||
           beginsWithName(second, u"Workbook");
}

}  // namespace Reassembly
