#include "carving/reassembly/CandidateSearch.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace Reassembly {
namespace {

using Set = FragmentPool::Set;

class CandidateSearch {
public:
    CandidateSearch(const SearchContext& context, const Path& path, const PathDecoder& decoder)
        : context_(context), settings_(context.settings), path_(path), decoder_(decoder), scratch_(decoder) {}

    std::vector<ReassemblyCandidate> run() {
        const bool isOver = decoder_.hasFirstRow() && search(context_.pool.nearSet());
        if (!isOver) search(context_.pool.distanceSet());
        std::ranges::reverse(best_);
        return std::move(best_);
    }

private:
    /// True when there is to be no more searching.
    bool search(const Set& set) {
        const auto from = set.lower_bound(path_.getLastFragment());
        if (from == set.end()) {
            if (settings_.forward_sweep == 0) searchBackward(set, from);
        } else {
            if (searchForward(set, from) || context_.control.isTimedOut()) return true;
            if (settings_.forward_sweep != 1) searchBackward(set, from);
        }
        return context_.control.isStopped() || context_.control.isTimedOut();
    }

    /// True when it met a fit so good that nothing else need be tried.
    bool searchForward(const Set& set, Set::const_iterator next) {
        for (int64_t count = 0; next != set.end() && mayGoOn(count, settings_.max_fragments_forward_search); ++next) {
            if (!isNew(**next)) continue;
            ++count;
            if (tryFragment(**next, settings_.threshold_fwd)) return true;
        }
        return false;
    }

    /// Here the fragments that are passed over count towards the limit too.
    void searchBackward(const Set& set, Set::const_iterator next) {
        for (int64_t count = 0; next != set.begin() && mayGoOn(count, settings_.max_fragments_backward_search);
             ++count) {
            --next;
            if (isNew(**next) && tryFragment(**next, settings_.threshold_bwd)) return;
        }
    }

    /// A negative limit is none.
    [[nodiscard]] bool mayGoOn(int64_t count, int32_t limit) const {
        return count != limit && !context_.control.isStopped();
    }

    bool isNew(const Fragment& fragment) {
        return !context_.isExcluded(path_, fragment) && tried_.insert(fragment.id()).second;
    }

    /// Keeps the fragment if it fits at all. True when it scores below `goodEnough`.
    bool tryFragment(const Fragment& fragment, double goodEnough) {
        scratch_ = decoder_;
        const std::optional<double> score = scratch_.decode(fragment, std::max(scoreToBeat(), goodEnough));
        if (!score || *score > settings_.threshold_ignore_match) return false;
        keep({&fragment, *score});
        return *score < goodEnough;
    }

    /// Each candidate that is used costs the path a call, so more of them than it has calls are of no use.
    [[nodiscard]] size_t mostCandidates() const { return std::max(settings_.max_number_calls, 1); }

    [[nodiscard]] double scoreToBeat() const {
        return best_.size() < mostCandidates() ? settings_.threshold_ignore_match : best_.back().score;
    }

    /// Of equal scores the first found, which is the nearer, wins.
    void keep(const ReassemblyCandidate& candidate) {
        best_.insert(std::ranges::upper_bound(best_, candidate.score, {}, &ReassemblyCandidate::score), candidate);
        if (best_.size() > mostCandidates()) best_.pop_back();
    }

    const SearchContext& context_;
    const JpegReassemblySettings& settings_;
    const Path& path_;
    const PathDecoder& decoder_;
    PathDecoder scratch_;
    std::unordered_set<BlockNumber> tried_;
    std::vector<ReassemblyCandidate> best_;  ///< The best first.
};

}  // namespace

std::vector<ReassemblyCandidate> findCandidates(const SearchContext& context, const Path& path,
                                                const PathDecoder& decoder) {
    return CandidateSearch(context, path, decoder).run();
}

}  // namespace Reassembly
