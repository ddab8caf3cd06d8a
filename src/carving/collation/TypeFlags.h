#pragma once

#include <bitset>
#include <optional>

#include "carving/collation/Bin.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

/// A flag for each file type. A type beyond the limit is reported and refused.
class TypeFlags {
public:
    bool setTypeFlag(FileType type) {
        if (!checkLimit(type)) return false;
        flags_.set(static_cast<size_t>(type));
        return true;
    }

    [[nodiscard]] std::optional<bool> testTypeFlag(FileType type) const {
        if (!checkLimit(type)) return std::nullopt;
        return flags_.test(static_cast<size_t>(type));
    }

private:
    static bool checkLimit(FileType type) {
        if (static_cast<size_t>(type) < MAX_FILE_TYPE) return true;
        diagnose("_ERROR_ Major Bin Type is greater than MAX_FILE_TYPE: ", type, " > ", MAX_FILE_TYPE);
        return false;
    }

    std::bitset<MAX_FILE_TYPE> flags_;
};

}  // namespace Reassembly
