#pragma once

#include <array>
#include <memory>
#include <span>

#include "carving/classify/PatternRecord.h"

namespace Reassembly {

enum class LetterCase { Distinct, Ignored };

/// An Aho-Corasick automaton over the first parts of the signatures: one pass over a buffer finds them all. Add the
/// patterns, compile once, then search any number of times.
class SearchAutomaton {
public:
    explicit SearchAutomaton(LetterCase letterCase = LetterCase::Distinct);

    /// Does nothing for a record without parts.
    void acsmAddPattern(const PatternRecord& record);
    /// False when the patterns need more states than 16 bits can number.
    [[nodiscard]] bool acsmCompile();

    /// Appends every occurrence to `hits`, in the order in which they end; the shorter first of two that end together.
    void searchAutomaton(std::span<const uint8_t> buffer, std::vector<PatternMatch>& hits) const;

private:
    using State = uint16_t;
    static constexpr State kRoot = 0;

    struct Pattern {
        std::string bytes;
        PatternKind kind;
        PatternId id;
    };
    using Row = std::array<State, 256>;

    void AddPatternStates(const Pattern& pattern);
    std::vector<State> Build_NFA(std::vector<State>& failState);
    void Convert_NFA_To_DFA(const std::vector<State>& byDepth, const std::vector<State>& failState);
    void markOpeningPairs();
    [[nodiscard]] size_t nextOpening(std::span<const uint8_t> buffer, size_t from) const;

    std::array<uint8_t, 256> caseTable_;
    std::vector<Pattern> patterns_;
    std::vector<Row> nextState_;
    /// For each state the patterns that end in it.
    std::vector<std::vector<const Pattern*>> matchLists_;
    /// For every two bytes, whether a pattern can begin with them. Few do, so the search skips most of its input by
    /// lookups that do not wait for each other, as the automaton's steps must.
    std::vector<uint8_t> opensPattern_;
};

/// The compiled automaton of the records, or null when it cannot be built.
[[nodiscard]] std::unique_ptr<SearchAutomaton> buildSearchAutomaton(std::span<const PatternRecord> records,
                                                                    LetterCase letterCase = LetterCase::Distinct);

}  // namespace Reassembly
