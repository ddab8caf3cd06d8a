#include "carving/reassembly/CandidateSearch.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

namespace Reassembly {
namespace {

using Set = FragmentPool::Set;

/// Most candidates are refused, and most of those that are kept are never used. So a candidate is first only scored,
/// which takes a row's worth of MCUs, and the rest of its data is decoded only when it comes among those that the
/// search may return, or would end the search. No later candidate can push one of those out for one behind it, so
/// those behind stay pending: their scores hold only if the rest decodes, and no search relies on that.
class CandidateSearch {
public:
    CandidateSearch(const SearchContext& context, const Path& path, const PathDecoder& decoder, int32_t callsLeft,
                    Trials& trials)
        : context_(context),
          settings_(context.settings),
          path_(path),
          decoder_(decoder),
          scratch_(decoder),
          trials_(trials),
          usableCandidates_(static_cast<size_t>(std::max(callsLeft, 1))) {}

    /// The best first. Nothing when a misfit of an earlier search might have been among them.
    std::optional<std::vector<ReassemblyCandidate>> run() {
        const double skippedAbove = trials_.hasMisfits() ? trials_.misfitsAbove() : kAboveAnyScore;
        const bool isOver = decoder_.hasFirstRow() && (searchNearestAhead() || searchNearSet() || showsJoinJustAhead());
        if (!isOver) searchDistanceSet();

        if (skippedAbove < scoreLimit(usableCandidates())) return std::nullopt;
        std::vector<ReassemblyCandidate> best;
        const size_t count = std::min(best_.size(), usableCandidates());
        for (size_t i = 0; i < count; ++i) best.push_back(best_[i].candidate);
        return best;
    }

private:
    static constexpr double kAboveAnyScore = std::numeric_limits<double>::infinity();
    /// How many of the fragments that follow the path are tried before the near set. On cards that use fragmented, a
    /// search that such a fragment ended had tried a median of three dozen of them; where none fits so well, each of
    /// these is only tried sooner than it would have been.
    static constexpr int64_t kNearestAhead = 128;

    struct Entry {
        /// How far the candidate's data is known to decode.
        enum class Decoded { ToTheEnd, UntilScored, Unknown };

        ReassemblyCandidate candidate;
        /// `UntilScored` only for the one that was tried last, whose rest the scratch decoder stands before.
        Decoded decoded = Decoded::ToTheEnd;

        [[nodiscard]] double score() const { return candidate.score; }
    };

    /// These four are true when there is to be no more searching.
    ///
    /// A file system that writes into the holes of deleted files puts a photo's next piece into the next hole, which
    /// mostly lies a little way on, as often just after another file's data as after a gap, and so outside the near
    /// set. The nearest fragments that follow the path are therefore tried first: where one of them fits well enough
    /// to end the search, the near set's thousands of likely beginnings need not all be tried before it. Where none
    /// does, the sets are searched as before and pass over these without trying them again, counting them where they
    /// would have tried them, so that such a search tries what it would have tried without them.
    bool searchNearestAhead() {
        const Set& set = context_.pool.distanceSet();
        const int64_t setting = context_.candidateLimit(settings_.max_fragments_forward_search);
        const int64_t limit = setting < 0 ? kNearestAhead : std::min(setting, kNearestAhead);
        auto next = set.lower_bound(path_.getLastFragment());
        for (int64_t count = 0; next != set.end() && mayGoOn(count, limit); ++next) {
            if (context_.isExcluded(path_, **next) || !triedAhead_.insert((*next)->id()).second) continue;
            ++count;
            if (tryFragment(**next, settings_.threshold_fwd)) return true;
        }
        return context_.control.isStopped() || context_.control.isTimedOut();
    }
    bool searchNearSet() { return search(context_.pool.nearSet()); }
    bool searchDistanceSet() { return search(context_.pool.distanceSet()); }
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

    /// Where the best fit lies just ahead and its seam shows the join, and none of the likely beginnings fits better,
    /// the path goes on as a file system that fills holes writes, and the distance set's thousands are not searched for
    /// a better one: on a FAT32 card fragmented by use, they gave a better fit in 4 of the 50 searches that ran to
    /// their end, and took three quarters of their tries. Where an NTFS writer put a photo's next piece thousands of
    /// fragments away, the fits that mislead come from the near set, and there the distance set is still searched.
    [[nodiscard]] bool showsJoinJustAhead() const {
        if (best_.empty() || foreignTailScore_) return false;
        const ReassemblyCandidate& best = best_.front().candidate;
        return best.score <= settings_.threshold_low && wasTriedAhead(*best.fragment);
    }

    /// True when it met a fit so good that nothing else need be tried.
    bool searchForward(const Set& set, Set::const_iterator next) {
        const int64_t limit = context_.candidateLimit(settings_.max_fragments_forward_search);
        for (int64_t count = 0; next != set.end() && mayGoOn(count, limit); ++next) {
            if (!isNew(**next)) continue;
            ++count;
            if (!wasTriedAhead(**next) && tryFragment(**next, settings_.threshold_fwd)) return true;
        }
        return false;
    }

    /// Here the fragments that are passed over count towards the limit too.
    void searchBackward(const Set& set, Set::const_iterator next) {
        const int64_t limit = context_.candidateLimit(settings_.max_fragments_backward_search);
        for (int64_t count = 0; next != set.begin() && mayGoOn(count, limit); ++count) {
            --next;
            if (isNew(**next) && tryFragment(**next, settings_.threshold_bwd)) return;
        }
    }

    /// A negative limit is none.
    [[nodiscard]] bool mayGoOn(int64_t count, int64_t limit) const {
        return count != limit && !context_.control.isStopped();
    }

    [[nodiscard]] bool wasTriedAhead(const Fragment& fragment) const { return triedAhead_.contains(fragment.id()); }

    bool isNew(const Fragment& fragment) {
        return !context_.isExcluded(path_, fragment) && tried_.insert(fragment.id()).second;
    }

    /// Keeps the fragment if it is among the best. True when it scores below `goodEnough`.
    bool tryFragment(const Fragment& fragment, double goodEnough) {
        std::optional<Entry> entry = scoreOf(fragment);
        if (!entry || entry->score() > settings_.threshold_ignore_match) return false;
        const double score = entry->score();
        // Of equal scores the first found, which is the nearer, wins.
        const auto place = std::ranges::upper_bound(best_, score, {}, &Entry::score);
        const bool mayBeReturned = std::cmp_less(std::distance(best_.begin(), place), usableCandidates());
        if ((mayBeReturned || score < goodEnough) && !decodesToTheEnd(*entry)) return false;
        best_.insert(place, *entry);
        if (score >= goodEnough) return false;
        if (!beginsForeignTailNext(fragment)) return true;
        // The rest of the search is for a piece that joins better than the tail does.
        foreignTailScore_ = score;
        return false;
    }

    /// A tail of the same scene can score as well as the picture's own data: the fragment that follows the path on
    /// the medium ends the search only where its seam is the picture's own, so that a better one elsewhere can win.
    bool beginsForeignTailNext(const Fragment& fragment) const {
        return decoder_.reachedScan() && path_.getLastFragment()->blockRange().isFollowedBy(fragment.blockRange()) &&
               context_.joinsForeignTail(path_, fragment, decoder_.mcusDecoded(), SeamDoubt::Scored);
    }

    /// Nothing for a fragment whose score cannot matter.
    std::optional<Entry> scoreOf(const Fragment& fragment) {
        // Text continues no image data, whatever the limit; it is told without a decode.
        if (decoder_.reachedScan() && context_.pool.beginsWithText(fragment)) return std::nullopt;
        if (trials_.isMisfit(fragment.id())) return std::nullopt;
        if (const auto known = trials_.scoreOf(fragment.id())) return Entry{{&fragment, *known}};
        if (const auto known = trials_.pendingScoreOf(fragment.id()))
            return Entry{{&fragment, *known}, Entry::Decoded::Unknown};

        // Twice as many are scored as can be used, so that the trials still serve when others have taken some.
        const double limit = scoreLimit(2 * usableCandidates());
        scratch_ = decoder_;
        const auto score = scratch_.scoreOnward(fragment, context_.pool.fullSet(), limit);
        if (score && *score <= limit) {
            if (scratch_.hasRest()) {
                trials_.addPending(fragment.id(), *score);
                return Entry{{&fragment, *score}, Entry::Decoded::UntilScored};
            }
            trials_.addScore(fragment.id(), *score);
            return Entry{{&fragment, *score}};
        }
        // Data that does not decode is no candidate whatever the limit, and casts no doubt on a later search.
        trials_.addMisfit(fragment.blockRange(), score || scratch_.gaveUp() ? limit : kAboveAnyScore);
        return std::nullopt;
    }

    /// True when the candidate's data decodes to its end, as its score assumes.
    bool decodesToTheEnd(Entry& entry) {
        const Fragment& fragment = *entry.candidate.fragment;
        bool decodes = true;
        if (entry.decoded == Entry::Decoded::UntilScored) {
            decodes = scratch_.decodeRest();
        } else if (entry.decoded == Entry::Decoded::Unknown) {
            scratch_ = decoder_;
            decodes = scratch_.decodeOnward(fragment, context_.pool.fullSet(), kAboveAnyScore).has_value();
        }
        if (entry.decoded != Entry::Decoded::ToTheEnd) {
            if (decodes) {
                trials_.addScore(fragment.id(), entry.score());
            } else {
                // Whatever the limit, it does not decode.
                trials_.addMisfit(fragment.blockRange(), kAboveAnyScore);
            }
        }
        entry.decoded = Entry::Decoded::ToTheEnd;
        return decodes;
    }

    /// Each candidate that is served costs the path a call, and the path searches again once one has grown it, so no
    /// more of them than it has calls left can be used. A deep path keeps fewer, and the limit of what is worth
    /// decoding tightens sooner. What it gives up under that limit stays in doubt in the memo, so that a search of the
    /// same path with more calls left, as after a slide of the window, looks at those again.
    [[nodiscard]] size_t usableCandidates() const { return usableCandidates_; }

    /// A score above this neither ends a search nor is one of the `count` best.
    [[nodiscard]] double scoreLimit(size_t count) const {
        double toBeat = best_.size() < count ? settings_.threshold_ignore_match : best_[count - 1].candidate.score;
        if (foreignTailScore_) toBeat = std::min(toBeat, *foreignTailScore_);
        return std::max({toBeat, settings_.threshold_fwd, settings_.threshold_bwd});
    }

    const SearchContext& context_;
    const JpegReassemblySettings& settings_;
    const Path& path_;
    const PathDecoder& decoder_;
    PathDecoder scratch_;
    Trials& trials_;
    const size_t usableCandidates_;
    std::unordered_set<BlockNumber> tried_;
    /// What `searchNearestAhead` tried, which the sets count but do not try again.
    std::unordered_set<BlockNumber> triedAhead_;
    std::vector<Entry> best_;
    /// The score of the next fragment on the medium, where it fitted well but begins another picture's tail.
    std::optional<double> foreignTailScore_;
};

}  // namespace

std::vector<ReassemblyCandidate> findCandidates(const SearchContext& context, const Path& path,
                                                const PathDecoder& decoder, int32_t callsLeft) {
    Trials trials = context.memo.take(path);
    auto best = CandidateSearch(context, path, decoder, callsLeft, trials).run();
    if (!best) {
        // With no misfit left to doubt, the search is sure of its answer.
        trials.forgetDoubts();
        best = CandidateSearch(context, path, decoder, callsLeft, trials).run();
    }
    context.memo.put(path, std::move(trials));
    return {best->rbegin(), best->rend()};
}

}  // namespace Reassembly
