#include "carving/classify/SearchAutomaton.h"

#include <cstring>

#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr size_t kMostPatternBytes = 65534;

/// Two neighbouring bytes as one index, in whichever order the processor loads them.
uint16_t pairAt(const uint8_t* bytes) {
    uint16_t pair;
    std::memcpy(&pair, bytes, sizeof pair);
    return pair;
}

}  // namespace

SearchAutomaton::SearchAutomaton(LetterCase letterCase) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool folded = letterCase == LetterCase::Ignored && byte >= 'a' && byte <= 'z';
        caseTable_[byte] = static_cast<uint8_t>(folded ? byte - 'a' + 'A' : byte);
    }
}

void SearchAutomaton::acsmAddPattern(const PatternRecord& record) {
    if (!record.parts.empty()) patterns_.push_back({record.parts.front().bytes, record.kind, record.id});
}

bool SearchAutomaton::acsmCompile() {
    size_t patternBytes = 0;
    for (const Pattern& pattern : patterns_) patternBytes += pattern.bytes.size();
    if (patternBytes > kMostPatternBytes) return false;

    nextState_.assign(1, Row{});
    matchLists_.assign(1, {});
    for (const Pattern& pattern : patterns_) AddPatternStates(pattern);

    std::vector<State> failState(nextState_.size(), kRoot);
    const std::vector<State> byDepth = Build_NFA(failState);
    Convert_NFA_To_DFA(byDepth, failState);
    markOpeningPairs();
    return true;
}

/// Extends the trie. No edge of it leads to the root, so until the conversion kRoot stands for no edge.
void SearchAutomaton::AddPatternStates(const Pattern& pattern) {
    State state = kRoot;
    for (const char character : pattern.bytes) {
        const uint8_t byte = caseTable_[static_cast<uint8_t>(character)];
        if (nextState_[state][byte] == kRoot) {
            nextState_[state][byte] = static_cast<State>(nextState_.size());
            nextState_.emplace_back();
            matchLists_.emplace_back();
        }
        state = nextState_[state][byte];
    }
    matchLists_[state].push_back(&pattern);
}

/// Links each state to that of its longest proper suffix, whose matches it inherits. Returns the states breadth first.
std::vector<SearchAutomaton::State> SearchAutomaton::Build_NFA(std::vector<State>& failState) {
    std::vector<State> queue{kRoot};
    for (size_t taken = 0; taken < queue.size(); ++taken) {
        const State parent = queue[taken];
        for (size_t byte = 0; byte < 256; ++byte) {
            const State child = nextState_[parent][byte];
            if (child == kRoot) continue;
            queue.push_back(child);
            if (parent == kRoot) continue;

            State suffix = failState[parent];
            while (suffix != kRoot && nextState_[suffix][byte] == kRoot) suffix = failState[suffix];
            failState[child] = nextState_[suffix][byte];
            const auto& inherited = matchLists_[failState[child]];
            matchLists_[child].insert(matchLists_[child].begin(), inherited.begin(), inherited.end());
        }
    }
    return queue;
}

void SearchAutomaton::Convert_NFA_To_DFA(const std::vector<State>& byDepth, const std::vector<State>& failState) {
    for (const State state : byDepth) {
        for (size_t byte = 0; byte < 256; ++byte) {
            if (nextState_[state][byte] == kRoot) nextState_[state][byte] = nextState_[failState[state]][byte];
        }
    }
}

void SearchAutomaton::markOpeningPairs() {
    opensPattern_.assign(256 * 256, false);
    for (size_t pair = 0; pair < opensPattern_.size(); ++pair) {
        const uint8_t bytes[] = {static_cast<uint8_t>(pair >> 8), static_cast<uint8_t>(pair)};
        const State afterOne = nextState_[kRoot][caseTable_[bytes[0]]];
        const State afterBoth = nextState_[afterOne][caseTable_[bytes[1]]];
        const State afterSecondAlone = nextState_[kRoot][caseTable_[bytes[1]]];
        opensPattern_[pairAt(bytes)] = !matchLists_[afterOne].empty() || afterBoth != afterSecondAlone;
    }
}

/// The first position from `from` on at which a pattern may begin. The last byte always may.
size_t SearchAutomaton::nextOpening(std::span<const uint8_t> buffer, size_t from) const {
    constexpr size_t kStride = 8;
    const uint8_t* opens = opensPattern_.data();
    for (; from + kStride < buffer.size(); from += kStride) {
        uint8_t any = 0;
        for (size_t i = 0; i < kStride; ++i) any |= opens[pairAt(buffer.data() + from + i)];
        if (any) break;
    }
    while (from + 1 < buffer.size() && !opens[pairAt(buffer.data() + from)]) ++from;
    return from;
}

void SearchAutomaton::searchAutomaton(std::span<const uint8_t> buffer, std::vector<PatternMatch>& hits) const {
    State state = kRoot;
    for (size_t position = 0; position < buffer.size();) {
        if (state == kRoot) position = nextOpening(buffer, position);
        state = nextState_[state][caseTable_[buffer[position++]]];
        for (const Pattern* pattern : matchLists_[state]) {
            hits.push_back({pattern->kind, pattern->id, static_cast<uint32_t>(position - pattern->bytes.size())});
        }
    }
}

std::unique_ptr<SearchAutomaton> buildSearchAutomaton(std::span<const PatternRecord> records, LetterCase letterCase) {
    const char* step = "acsmNew";
    try {
        auto automaton = std::make_unique<SearchAutomaton>(letterCase);
        step = "acsmAddPattern";
        for (const PatternRecord& record : records) automaton->acsmAddPattern(record);
        step = "acsmCompile";
        return automaton->acsmCompile() ? std::move(automaton) : nullptr;
    } catch (const std::bad_alloc&) {
        announce("ACSM-No Memory: ", step, "!");
        return nullptr;
    }
}

}  // namespace Reassembly
