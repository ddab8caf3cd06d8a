#pragma once

#include "carving/classify/PatternRecord.h"

namespace Reassembly {

/// Reads pattern files, whose lines look like `PNG:(H,[000]\x89PNG#[00C]IHDR,label):(F,IEND,label)`. The format is
/// described in docs/data.md.
class PatternReader {
public:
    /// Appends the file's signatures. False when it cannot be opened.
    [[nodiscard]] bool load(const std::string& fileName);
    /// Appends the signatures of one line, which has no comment.
    void parseLine(const std::string& line);
    void clear() { records_.clear(); }

    /// A record's id is its index.
    [[nodiscard]] const std::vector<PatternRecord>& records() const { return records_; }

private:
    std::vector<PatternRecord> records_;
};

}  // namespace Reassembly
