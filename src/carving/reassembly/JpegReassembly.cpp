#include "carving/reassembly/JpegReassembly.h"

#include <algorithm>
#include <new>

#include "carving/reassembly/BestFirstSearch.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

/// The headers of a window share its fragments: one search tries at most this many candidates in all for each fragment
/// that the window holds per header. A window full of headers that can never be completed would otherwise cost the
/// square of what it holds, since each such header tries every fragment; so a round of searches costs at most this many
/// tries for each fragment of the window.
constexpr int64_t kTriesPerFragment = 128;

/// The sweeps of one search, each of which the share limits on its own: forward and backward from the path's end, in
/// the near set and then in the distance set, which passes over what the near set tried.
int64_t sweepsPerSearch(const JpegReassemblySettings& settings) {
    constexpr int64_t kSets = 2;
    return kSets * (settings.forward_sweep == 1 ? 1 : 2);
}

}  // namespace

JpegReassembly::JpegReassembly(PartitionInformationManager& store, const JpegReassemblyConfiguration& configuration,
                               const ExclusionList* exclusions, const JpegReassemblySettings& settings, TrialMemo& memo)
    : store_(store),
      configuration_(configuration),
      control_(settings.secs_forced_termination),
      context_{settings, pool_, memo, control_, exclusions, foreignTails_} {}

bool JpegReassembly::initialize(const BinSet& bins) {
    initialised_ = pool_.collectFragments(bins);
    return initialised_;
}

ReassemblyResult JpegReassembly::reassemble(const Bin* jpegBin, const HeaderPtrContainer& headers, int32_t runNumber) {
    if (!initialised_) {
        diagnose("_ERROR_ Fragweave not initialized");
        return ReassemblyResult::Failed;
    }
    progress_ = 0;
    paths_.clear();
    if (!jpegBin) {
        diagnose("_ERROR_ JpegReassembly Bin is not valid");
        return ReassemblyResult::Failed;
    }
    if (headers.empty() || pool_.distanceSet().empty()) {
        diagnose("_ERROR_ JpegReassembly ",
                 headers.empty() ? "Bin Header Container has no headers" : "Distance set has no fragments or footers");
        return ReassemblyResult::NothingToDo;
    }

    runNumber_ = runNumber;
    context_.candidateShare =
        std::max<int64_t>(1, kTriesPerFragment * static_cast<int64_t>(pool_.distanceSet().size()) /
                                 (static_cast<int64_t>(headers.size()) * sweepsPerSearch(context_.settings)));
    try {
        for (const Header* header : headers) paths_.emplace_back(header);
        control_.startClock();
        return BestFirstSearch(context_, store_, progress_).run(paths_);
    } catch (const std::exception& exception) {
        if (dynamic_cast<const std::bad_alloc*>(&exception)) {
            diagnose("_ERROR_ JpegReassembly Unable to Allocate memory in JPEG_Reassembly");
        }
        diagnose("_ERROR_ JpegReassembly Standard exception: ", exception.what());
        return ReassemblyResult::Failed;
    }
}

}  // namespace Reassembly
