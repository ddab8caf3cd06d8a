#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/FileType.h"

namespace Reassembly {

/// Counts the signatures from 0, in the order in which they were read.
using PatternId = int32_t;

enum class PatternKind : int32_t { Header = 1, Footer = 2, Keyword = 3, Other = 4 };

struct PatternPart {
    std::string bytes;  ///< Never empty.
    /// The first part's offset is a position in the block; those of the others count from the first part.
    std::optional<uint32_t> offset;

    friend bool operator==(const PatternPart&, const PatternPart&) = default;
};

/// One signature of a pattern file. Only its first part is searched for; the others are compared at their offsets.
struct PatternRecord {
    static constexpr size_t kMostParts = 5;

    PatternId id = 0;
    std::string typeName;
    FileType fileType = FileType::Unknown;  ///< What the type name stands for.
    std::string label;
    PatternKind kind = PatternKind::Other;
    std::vector<PatternPart> parts;

    [[nodiscard]] int partCount() const { return static_cast<int>(parts.size()); }
    /// These three count the parts from 0. Beyond the last there are no bytes and no offset.
    [[nodiscard]] std::string_view part(size_t i) const {
        return i < parts.size() ? parts[i].bytes : std::string_view();
    }
    [[nodiscard]] size_t partLength(size_t i) const { return part(i).size(); }
    [[nodiscard]] std::optional<uint32_t> partOffset(size_t i) const {
        return i < parts.size() ? parts[i].offset : std::nullopt;
    }
};

/// One occurrence of a signature's first part.
struct PatternMatch {
    PatternKind kind;
    PatternId patternId;
    uint32_t offset;  ///< Of its first byte, in the buffer that was searched.

    friend bool operator==(const PatternMatch&, const PatternMatch&) = default;
};

}  // namespace Reassembly
