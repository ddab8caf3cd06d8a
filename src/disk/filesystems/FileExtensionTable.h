#pragma once

#include <string_view>

#include "utils/FileType.h"

namespace Reassembly {

/// Tells a file's type from the end of its name. The dot is not looked for, but something must precede the ending.
class FileExtensionTable {
public:
    /// `FileType::Unknown` when no ending matches. Zeros at the end of the name are ignored.
    [[nodiscard]] static FileType getFileType(std::u16string_view name);
    [[nodiscard]] static FileType getFileType(std::string_view name);
};

}  // namespace Reassembly
