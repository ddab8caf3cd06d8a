/*
 * Answers questions about the loaded patterns by their id, which is the place of the record in the
 * store. The queries go through find, and an id without a record gets an empty, absent or Unknown
 * answer, or a count of -1. The mappings of type names and bins at the end use no records.
 */
#include "carving/classify/PatternMgmt.h"

#include <algorithm>

#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using enum FileType;

/// Pattern files and the store agree on the numbers of the types, but not always on their names.
constexpr std::pair<std::string_view, FileType> kTypeNames[] = {
    {"BMP", Bmp},   {"DOC", Doc},   {"PPT", Ppt},   {"EXL", Xls},   {"MSOFFICE", Office}, {"OUTLOOK", Wab},
    {"WAB", Dbx},   {"EMAIL", Eml}, {"PDF", Pdf},   {"RTF", Rtf},   {"JPEG", Jpeg},       {"ZIP", Zip},
    {"EXE", Exe},   {"RIFF", Avi},  {"MP3", Mp3},   {"GIF", Gif},   {"WMAV", Wmav},       {"QT", Mov},
    {"HTML", Html}, {"GZIP", Gz},   {"MBOX", Mbox}, {"MP4", Mp4},   {"MPG", Mpg},         {"FLASH", Flv},
    {"WMV", Wmv},   {"PNG", Png},   {"CIFF", Crw},  {"CR2", Cr2},   {"NEF", Nef},         {"ORF", Orf},
    {"TIFF", Tiff}, {"DNG", Dng},   {"ARW", Arw},   {"DOCX", Docx}, {"PPTX", Pptx},       {"XLSX", Xlsx},
};

char toUpper(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

// The id is signed, so a negative one must be turned away before it is used as an index.
const PatternRecord* PatternMgmt::find(PatternId id) const {
    return id >= 0 && id < std::ssize(records_) ? &records_[id] : nullptr;
}

std::span<const PatternPart> PatternMgmt::parts(PatternId id) const {
    const PatternRecord* record = find(id);
    return record ? record->parts : std::span<const PatternPart>();
}

int PatternMgmt::partCount(PatternId id) const {
    const PatternRecord* record = find(id);
    return record ? record->partCount() : -1;
}

// Parts are counted from 1 here but from 0 in the record: part 1 is the record's part 0. The same
// holds for partOffset.
std::string_view PatternMgmt::partBytes(PatternId id, size_t part) const {
    const PatternRecord* record = find(id);
    return record ? record->part(part - 1) : std::string_view();
}

std::optional<uint32_t> PatternMgmt::partOffset(PatternId id, size_t part) const {
    const PatternRecord* record = find(id);
    return record ? record->partOffset(part - 1) : std::nullopt;
}

std::string_view PatternMgmt::label(PatternId id) const {
    const PatternRecord* record = find(id);
    return record ? record->label : std::string_view();
}

FileType PatternMgmt::fileType(PatternId id) const {
    if (const PatternRecord* record = find(id)) return record->fileType;
    diagnose("oh oh");
    return Unknown;
}

FileType PatternMgmt::fileTypeNamed(std::string_view name) {
    for (const auto& [typeName, type] : kTypeNames) {
        // Only the given name is raised to capitals, so the table's names must be written in them
        // to be found. `jpeg` matches JPEG, but `jpe` does not, since the lengths must agree too.
        if (std::ranges::equal(name, typeName, {}, toUpper)) return type;
    }
    return Unknown;
}

FileType PatternMgmt::binIndex(FileType type) {
    const auto between = [&](FileType first, FileType last) { return type >= first && type <= last; };
    // This rests on the order in which FileType declares its values: a type that lies outside
    // these three ranges becomes Unknown, so moving or inserting one can change its bin.
    return between(None, Orf) || between(Tiff, Arw) || between(Unused, Db) ? type : Unknown;
}

}  // namespace Reassembly
