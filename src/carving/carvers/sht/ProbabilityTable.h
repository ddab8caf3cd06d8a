#pragma once

#include <iosfwd>
#include <optional>
#include <vector>

namespace Reassembly {

/// How likely each seam score is, as buckets of ascending upper bounds.
class ProbabilityTable {
public:
    struct Entry {
        double bound;
        double probability;
    };

    /// Reads records such as "0.05,0.25" to the end of the text. Nothing when one of them is malformed.
    [[nodiscard]] static std::optional<ProbabilityTable> read(std::istream& text);

    /// The probability of the first entry whose bound is at least `score`; 0 when there is none.
    [[nodiscard]] double lookup(double score) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace Reassembly
