#pragma once

#include <span>
#include <string_view>

#include "carving/classify/PatternRecord.h"

namespace Reassembly {

/// Answers questions about a signature by its id. Borrows a `PatternReader`'s records. An unknown id has no parts,
/// no label and no type.
class PatternMgmt {
public:
    PatternMgmt() = default;
    explicit PatternMgmt(std::span<const PatternRecord> records) : records_(records) {}

    [[nodiscard]] std::span<const PatternPart> parts(PatternId id) const;
    /// -1 for an unknown id.
    [[nodiscard]] int partCount(PatternId id) const;
    /// These three count the parts from 1.
    [[nodiscard]] std::string_view partBytes(PatternId id, size_t part) const;
    [[nodiscard]] size_t partLength(PatternId id, size_t part) const { return partBytes(id, part).size(); }
    [[nodiscard]] std::optional<uint32_t> partOffset(PatternId id, size_t part) const;

    [[nodiscard]] std::string_view label(PatternId id) const;
    [[nodiscard]] FileType fileType(PatternId id) const;

    /// The type that a pattern file's name for it stands for, whatever its case.
    [[nodiscard]] static FileType fileTypeNamed(std::string_view name);
    /// The bin that records of a type go to: their own, or that of the unknown type.
    [[nodiscard]] static FileType binIndex(FileType type);

private:
    [[nodiscard]] const PatternRecord* find(PatternId id) const;

    std::span<const PatternRecord> records_;
};

}  // namespace Reassembly
