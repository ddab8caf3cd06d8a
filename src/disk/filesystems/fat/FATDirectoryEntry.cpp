#include "disk/filesystems/fat/FATDirectoryEntry.h"

#include <algorithm>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <utility>

#include "disk/CorvaneTools.h"
#include "utils/Unicode.h"

namespace Reassembly {
namespace {

namespace field {
constexpr size_t kExtension = 8;
constexpr size_t kAttributes = 11;
constexpr size_t kCase = 12;
constexpr size_t kCreationTime = 14;
constexpr size_t kCreationDate = 16;
constexpr size_t kAccessDate = 18;
constexpr size_t kClusterHigh = 20;
constexpr size_t kModificationTime = 22;
constexpr size_t kModificationDate = 24;
constexpr size_t kClusterLow = 26;
constexpr size_t kSize = 28;
}  // namespace field

constexpr uint8_t kDeletedMark = 0xE5;
/// Set in every letter and in the mark of a deleted entry.
constexpr uint8_t kLetterBit = 0x40;

constexpr uint8_t kLabelAttribute = 0x08;
constexpr uint8_t kFolderAttribute = 0x10;
constexpr uint8_t kAllAttributes = 0x3F;
constexpr uint8_t kFragmentAttributes = 0x0F;

constexpr uint8_t kLowerCaseBase = 0x08;
constexpr uint8_t kLowerCaseExtension = 0x10;

/// Twenty fragments of 13 units hold the longest name.
constexpr size_t kMostLongNameUnits = 260;
constexpr char16_t kLongNamePadding = 0xFFFF;

// A date has 7 bits for the years since 1980, 4 for the month and 5 for the day; a time has 5 bits for the hours, 6 for
// the minutes and 5 for the pairs of seconds.

int getDateYear(uint16_t date) {
    return 1980 + (date >> 9);
}

int getDateMonth(uint16_t date) {
    return date >> 5 & 0xF;
}

int getDateDay(uint16_t date) {
    return date & 0x1F;
}

int getTimeMinutes(uint16_t time) {
    return time >> 5 & 0x3F;
}

bool isValidDate(uint16_t date) {
    return CorvaneTools::isValidDate(getDateMonth(date), getDateDay(date), getDateYear(date));
}

boost::posix_time::ptime toTime(uint16_t date, uint16_t time) {
    if (!isValidDate(date)) return {};
    return {boost::gregorian::date(getDateYear(date), getDateMonth(date), getDateDay(date)),
            boost::posix_time::time_duration(time >> 11, getTimeMinutes(time), (time & 0x1F) * 2)};
}

bool isUpperCase(char c) {
    return c >= 'A' && c <= 'Z';
}

bool mayBeInName(char c) {
    constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";
    return static_cast<uint8_t>(c) >= ' ' && kForbidden.find(c) == std::string_view::npos;
}

bool mayBeInExtension(char c) {
    return isUpperCase(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
}

std::string namePart(std::string_view padded, bool lowerCase) {
    std::string part(padded.substr(0, padded.find_last_not_of(' ') + 1));
    for (char& c : part) {
        if (lowerCase && isUpperCase(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return part;
}

}  // namespace

FATDirectoryEntry::Kind FATDirectoryEntry::kind() const {
    // An unused slot does not end the folder here: what lies behind it is worth recovering.
    const uint8_t firstByte = bytes_.u8(0);
    if (firstByte == 0 || firstByte == '.') return Kind::Nothing;
    if (!(firstByte & kLetterBit) && !isValidDirectoryEntry()) return Kind::Nothing;
    if (isLongNameFragment()) return Kind::LongNameFragment;

    switch (bytes_.u8(field::kAttributes) & (kLabelAttribute | kFolderAttribute)) {
        case 0: return Kind::File;
        case kFolderAttribute: return Kind::Folder;
        case kLabelAttribute: return isDeleted() ? Kind::Nothing : Kind::VolumeLabel;
        default: return Kind::Nothing;
    }
}

bool FATDirectoryEntry::isDeleted() const {
    return bytes_.u8(0) == kDeletedMark;
}

bool FATDirectoryEntry::isLongNameFragment() const {
    return (bytes_.u8(field::kAttributes) & kAllAttributes) == kFragmentAttributes;
}

bool FATDirectoryEntry::isValidDirectoryEntry() const {
    if (isLongNameFragment()) return true;
    const auto isDateOrNone = [&](size_t at) { return bytes_.u16le(at) == 0 || isValidDate(bytes_.u16le(at)); };
    return std::ranges::all_of(storedName(), mayBeInName) &&
           std::ranges::all_of(storedName().substr(field::kExtension), mayBeInExtension) &&
           bytes_.u16le(field::kClusterLow) <= entryCount_ && bytes_.u16le(field::kClusterHigh) <= entryCount_ &&
           isDateOrNone(field::kCreationDate) && isDateOrNone(field::kModificationDate) &&
           isDateOrNone(field::kAccessDate);
}

std::string FATDirectoryEntry::buildShortName() const {
    const uint8_t caseBits = bytes_.u8(field::kCase);
    const std::string base = namePart(storedName().substr(0, field::kExtension), caseBits & kLowerCaseBase);
    const std::string extension = namePart(storedName().substr(field::kExtension), caseBits & kLowerCaseExtension);
    return extension.empty() ? base : base + '.' + extension;
}

std::u16string FATDirectoryEntry::fragmentText() const {
    const auto units = [&](size_t offset, size_t count) {
        return readUtf16(bytes_.slice(offset, count * sizeof(char16_t)), ByteOrder::Little);
    };
    return units(1, 5) + units(14, 6) + units(28, 2);
}

BlockNumber FATDirectoryEntry::firstCluster() const {
    return BlockNumber{bytes_.u16le(field::kClusterHigh)} << 16 | bytes_.u16le(field::kClusterLow);
}

int64_t FATDirectoryEntry::size() const {
    return bytes_.u32le(field::kSize);
}

boost::posix_time::ptime FATDirectoryEntry::creationTime() const {
    return toTime(bytes_.u16le(field::kCreationDate), bytes_.u16le(field::kCreationTime));
}

boost::posix_time::ptime FATDirectoryEntry::modificationTime() const {
    return toTime(bytes_.u16le(field::kModificationDate), bytes_.u16le(field::kModificationTime));
}

boost::posix_time::ptime FATDirectoryEntry::accessTime() const {
    return toTime(bytes_.u16le(field::kAccessDate), 0);
}

void LongNameAccumulator::prepend(std::u16string_view fragment) {
    units_.insert(0, fragment);
    if (units_.size() > kMostLongNameUnits) units_.resize(kMostLongNameUnits);
}

std::u16string LongNameAccumulator::take() {
    const std::u16string units = std::exchange(units_, {});
    return units.substr(0, units.find(kLongNamePadding));
}

}  // namespace Reassembly
