/*
 * Parses bucket records from text, then answers lookups by scanning them in the order read.
 */
#include "carving/carvers/sht/ProbabilityTable.h"

#include <algorithm>
#include <istream>
#include <locale>

namespace Reassembly {

std::optional<ProbabilityTable> ProbabilityTable::read(std::istream& text) {
    // Keeps the point as decimal mark whatever the global locale.
    text.imbue(std::locale::classic());
    ProbabilityTable table;
    // Skipping whitespace first lets a trailing newline end the loop instead of failing as a
    // record.
    while (!(text >> std::ws).eof()) {
        Entry entry{};
        char separator = 0;
        if (!(text >> entry.bound >> separator >> entry.probability)) return std::nullopt;
        table.entries_.push_back(entry);
    }
    return table;
}

double ProbabilityTable::lookup(double score) const {
    // With bounds 0.05 and 0.1, a score of 0.07 takes the second.
    const auto bucket = std::ranges::find_if(entries_, [&](const Entry& entry) { return entry.bound >= score; });
    return bucket == entries_.end() ? 0 : bucket->probability;
}

}  // namespace Reassembly
