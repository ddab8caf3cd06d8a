#pragma once

#include "carving/classify/SearchAutomaton.h"

namespace Reassembly {

/// The collation engine's search for all signatures at once, with regard to case.
class SearchMgmt {
public:
    /// Keeps nothing of the records. False when the automaton cannot be built.
    [[nodiscard]] bool init(std::span<const PatternRecord> records) {
        automaton_ = buildSearchAutomaton(records);
        return automaton_ != nullptr;
    }

    /// Appends to `hits` what `buffer` holds; nothing before `init`.
    void search(std::span<const uint8_t> buffer, std::vector<PatternMatch>& hits) const {
        if (automaton_) automaton_->searchAutomaton(buffer, hits);
    }

private:
    std::unique_ptr<SearchAutomaton> automaton_;
};

}  // namespace Reassembly
