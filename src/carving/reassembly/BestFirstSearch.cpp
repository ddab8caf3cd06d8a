#include "carving/reassembly/BestFirstSearch.h"

#include "carving/collation/StoreRecords.h"
#include "carving/reassembly/SequentialExtension.h"

namespace Reassembly {
namespace {

/// The shares of the progress, in percent.
constexpr size_t kInitialPassShare = 20;
constexpr size_t kExtensionShare = 70;
constexpr int32_t kDone = 100;

/// Bounds the memory on a medium that is nothing but headers.
constexpr size_t kMostKeptDecoders = 512;

/// True when the fragment, with those that follow it on the medium, brings a path that ends within its headers to the
/// image data.
bool probeCandidate(const FragmentPool::Set& pool, PathDecoder decoder, const Fragment& fragment) {
    return decoder.decodeOnward(fragment, pool) && decoder.reachedScan();
}

}  // namespace

ReassemblyResult BestFirstSearch::run(std::span<Path> paths) {
    std::vector<PathState> states(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) states[i].path = &paths[i];
    if (!initialPass(states)) return *interruption_;

    while (!bids_.empty()) {
        const Bid bid = bids_.top();
        bids_.pop();
        serve(bid);
        if (interruption_) return *interruption_;
        progress_ = static_cast<int32_t>(kInitialPassShare + finished_ * kExtensionShare / paths.size());
    }
    progress_ = kDone;
    return allRecorded_ ? ReassemblyResult::Finished : ReassemblyResult::Failed;
}

/// Lets every path make its first bid. False when it was interrupted.
bool BestFirstSearch::initialPass(std::span<PathState> states) {
    for (size_t i = 0; i < states.size(); ++i) {
        start(states[i]);
        if (interruption_) return false;
        progress_ = static_cast<int32_t>((i + 1) * kInitialPassShare / states.size());
    }
    return true;
}

void BestFirstSearch::start(PathState& state) {
    const PathDecoder* decoder = decodePath(state);
    if (decoder) {
        context_.memo.keepDecoder(*state.path->getHeader(), *decoder);
        state.candidates =
            findCandidates(context_, *state.path, *decoder, context_.settings.max_number_calls - state.calls);
        weighJoins(state, *decoder);
    }
    if (isInterrupted()) return;

    const bool isHopeless =
        !decoder || (!decoder->reachedScan() && !state.candidates.empty() &&
                     !probeCandidate(context_.pool.fullSet(), *decoder, *state.candidates.back().fragment));
    if (isHopeless) {
        state.path->setOpen(false);
        state.candidates.clear();
        state.mayShowJoin.clear();
    }
    bidOrFinish(state);
}

void BestFirstSearch::serve(const Bid& bid) {
    PathState& state = *bid.state;
    if (!context_.pool.fullSet().contains(bid.candidate.fragment)) {
        // Another path has taken the candidate, which costs this one no call.
        searchAgain(state);
        return;
    }

    const bool grew = extend(state, *bid.candidate.fragment);
    const bool mayGoOn = ++state.calls < context_.settings.max_number_calls;
    if (grew && mayGoOn) context_.pool.addNearSuccessors(*state.path->getLastFragment());
    // Even when the time is up, a photo that has just been completed is not thrown away.
    if (state.path->hasEnded()) finish(state);
    if (isInterrupted() || state.path->hasEnded()) return;

    if (!mayGoOn) {
        finish(state);
    } else if (grew) {
        searchAgain(state);
    } else {
        bidOrFinish(state);
    }
}

/// False when the path gained nothing.
bool BestFirstSearch::extend(PathState& state, const Fragment& candidate) {
    const PathDecoder* decoder = decodePath(state);
    if (!decoder) return false;
    Extension extension = extendSequentially(context_, *state.path, *decoder, candidate, state.isShown);
    for (const Fragment* fragment : extension.fragments) state.path->addFragment(fragment);
    // The extension's decoder already stands at the end of what it added.
    if (extension.decoder && extension.decoder->adoptPath(*state.path)) *state.decoder = std::move(*extension.decoder);
    context_.pool.removePathFragments(extension.fragments);
    if (!extension.fragments.empty()) state.isShown &= extension.isShown;
    if (extension.completesImage && state.isShown) {
        state.path->setComplete(true);
    } else if (extension.completesImage) {
        state.path->endUnproven(extension.imageSize);
    }
    return !extension.fragments.empty();
}

void BestFirstSearch::searchAgain(PathState& state) {
    const PathDecoder* decoder = decodePath(state);
    state.candidates.clear();
    state.mayShowJoin.clear();
    if (decoder) {
        state.candidates =
            findCandidates(context_, *state.path, *decoder, context_.settings.max_number_calls - state.calls);
        weighJoins(state, *decoder);
    }
    if (!isInterrupted()) bidOrFinish(state);
}

void BestFirstSearch::weighJoins(PathState& state, const PathDecoder& decoder) {
    state.mayShowJoin.clear();
    for (const ReassemblyCandidate& candidate : state.candidates) {
        state.mayShowJoin.push_back(canShowJoin(*state.path, decoder, candidate));
    }
}

/// Whether the join of the path with the candidate can be shown to hold, as the extension judges it. A fragment that
/// follows the path on the medium needs no seam, unless its pixels show it to be another picture's tail, and the
/// extension takes it over a seam as rough as `threshold_sequential` and its padding. One from elsewhere needs a seam
/// at or below `threshold_low`, and at or below `threshold_fwd` where it brings the image to its end within its first
/// block or before a whole row of MCUs has followed the join.
bool BestFirstSearch::canShowJoin(const Path& path, const PathDecoder& decoder,
                                  const ReassemblyCandidate& candidate) const {
    const JpegReassemblySettings& settings = context_.settings;
    const Fragment& fragment = *candidate.fragment;
    if (path.getLastFragment()->blockRange().isFollowedBy(fragment.blockRange())) {
        if (candidate.score > settings.threshold_sequential + settings.padding_sequential) return false;
        return !decoder.reachedScan() ||
               !isForeignNeighbour(context_, path, fragment, candidate.score, decoder.mcusDecoded());
    }
    if (candidate.score > settings.threshold_low) return false;
    // Such a seam shows the join unless too little of the image follows it, which is rare enough to be left to the
    // extension; most candidates that are served score this well.
    if (candidate.score <= settings.threshold_fwd) return true;
    PathDecoder trial = decoder;
    if (!trial.decode(fragment) || !trial.reachedEnd()) return true;
    const bool weighedRow = trial.mcusDecoded() - decoder.mcusDecoded() >= decoder.mcusPerRow();
    return seamShowsJoinAtEnd(settings, path, fragment, candidate.score, weighedRow,
                              static_cast<int64_t>(trial.bytesDecoded()));
}

void BestFirstSearch::bidOrFinish(PathState& state) {
    if (state.candidates.empty()) return finish(state);
    bids_.push({state.candidates.back(), &state, state.mayShowJoin.back()});
    state.candidates.pop_back();
    state.mayShowJoin.pop_back();
    if (keptDecoders_ > kMostKeptDecoders) dropDecoder(state);
}

void BestFirstSearch::finish(PathState& state) {
    dropDecoder(state);
    ++finished_;
    allRecorded_ &= CorvaneTools::insertPath(store_, *state.path);
}

/// A decoder at the end of the path, or null when the path does not decode.
const PathDecoder* BestFirstSearch::decodePath(PathState& state) {
    if (!state.decoder) {
        const PathDecoder* known = context_.memo.decoderAfter(*state.path->getHeader());
        state.decoder = std::make_unique<PathDecoder>(known ? *known : PathDecoder(context_.settings));
        ++keptDecoders_;
    }
    if (!state.decoder->decodePath(*state.path)) dropDecoder(state);
    return state.decoder.get();
}

void BestFirstSearch::dropDecoder(PathState& state) {
    if (state.decoder) --keptDecoders_;
    state.decoder.reset();
}

bool BestFirstSearch::isInterrupted() {
    if (context_.control.isTimedOut()) interruption_ = ReassemblyResult::TimedOut;
    if (context_.control.isStopped()) interruption_ = ReassemblyResult::Stopped;
    return interruption_.has_value();
}

}  // namespace Reassembly
