#include "carving/reassembly/JpegReassembly.h"

#include <new>

#include "carving/reassembly/BestFirstSearch.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

JpegReassembly::JpegReassembly(PartitionInformationManager& store, const JpegReassemblyConfiguration& configuration,
                               const ExclusionList* exclusions, const JpegReassemblySettings& settings, TrialMemo& memo)
    : store_(store),
      configuration_(configuration),
      control_(settings.secs_forced_termination),
      context_{settings, pool_, memo, control_, exclusions} {}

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
