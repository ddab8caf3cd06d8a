#pragma once

#include <string_view>

#include "utils/FileType.h"

namespace Reassembly {

/// The extension that a recovered file of each type is given.
class FileTypeTable {
public:
    /// Without the dot. A type that has none gives "_WARNING_ FileType Unknown".
    [[nodiscard]] static std::string_view getExtension(FileType type);
};

}  // namespace Reassembly
