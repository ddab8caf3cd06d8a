#pragma once

#include <memory>
#include <queue>

#include "carving/reassembly/CandidateSearch.h"
#include "carving/reassembly/JpegReassembly.h"

namespace Reassembly {

/// One run of the reassembly. Every unfinished path bids for its best candidate, and the best bid of all is served
/// first, so that a fragment goes to the photo that it fits best. Borrows all that it is given.
class BestFirstSearch {
public:
    BestFirstSearch(const SearchContext& context, PartitionInformationManager& store, std::atomic<int32_t>& progress)
        : context_(context), store_(store), progress_(progress) {}

    /// Extends the paths, each of which holds only its header, and records them.
    ReassemblyResult run(std::span<Path> paths);

private:
    struct PathState {
        Path* path = nullptr;
        /// Kept so that the path need not be decoded from its start again; may be null.
        std::unique_ptr<PathDecoder> decoder = {};
        std::vector<ReassemblyCandidate> candidates = {};  ///< The best last.
        int32_t calls = 0;
        /// Every join of the path is shown to hold, and no block of it is in doubt.
        bool isShown = true;
        /// Whether each of the candidates, in their order, may show its join to hold.
        std::vector<bool> mayShowJoin = {};
    };

    struct Bid {
        ReassemblyCandidate candidate;
        PathState* state;
        /// The join can be shown to hold: the candidate follows the path on the medium, or its seam is good enough.
        bool mayShowJoin;

        /// Bids that may show their join are served first, so that a header which likes a fragment from elsewhere
        /// over a seam that can prove nothing does not take the next cluster of a photo that its carver broke at a
        /// rough seam of its own. Then the lowest score is served first, and of equal ones the earlier header's.
        bool operator<(const Bid& other) const {
            return std::tie(mayShowJoin, other.candidate.score, other.state) <
                   std::tie(other.mayShowJoin, candidate.score, state);
        }
    };

    bool initialPass(std::span<PathState> states);
    void start(PathState& state);
    void serve(const Bid& bid);
    bool extend(PathState& state, const Fragment& candidate);
    void searchAgain(PathState& state);
    void weighJoins(PathState& state, const PathDecoder& decoder);
    [[nodiscard]] bool canShowJoin(const Path& path, const PathDecoder& decoder,
                                   const ReassemblyCandidate& candidate) const;
    void bidOrFinish(PathState& state);
    void finish(PathState& state);

    const PathDecoder* decodePath(PathState& state);
    void dropDecoder(PathState& state);
    bool isInterrupted();

    const SearchContext& context_;
    PartitionInformationManager& store_;
    std::atomic<int32_t>& progress_;

    std::priority_queue<Bid> bids_;
    size_t keptDecoders_ = 0;
    size_t finished_ = 0;
    bool allRecorded_ = true;
    std::optional<ReassemblyResult> interruption_;
};

}  // namespace Reassembly
