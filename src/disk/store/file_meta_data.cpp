/*
 * Converts a record's names between their stored bytes and UTF-16 text.
 */
#include "disk/store/file_meta_data.h"

#include "utils/Unicode.h"
#include "utils/zq_strings.h"

namespace Reassembly {

std::u16string secondNameOf(const FileRecord& record) {
    const std::string& bytes = record.secondName;
    return readUtf16({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, ByteOrder::Little);
}

void setSecondName(FileRecord& record, std::u16string_view name) {
    record.secondName = utf16LeBytes(name);
}

std::u16string displayName(const FileRecord& record) {
    std::u16string name = record.secondName.empty() ? zq_strings::toWide(record.name) : secondNameOf(record);
    // Zeros inside the name stay. A name of nothing but zeros becomes empty, as npos + 1 wraps to
    // 0.
    name.erase(name.find_last_not_of(u'\0') + 1);
    return name;
}

}  // namespace Reassembly
