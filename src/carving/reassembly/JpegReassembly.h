#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "carving/reassembly/JpegReassemblyConfiguration.h"
#include "carving/reassembly/SearchContext.h"

namespace Reassembly {

class PartitionInformationManager;

/// The headers to reassemble, in the order of the medium.
using HeaderPtrContainer = HeaderSet;

enum class ReassemblyResult {
    Finished,
    NothingToDo,  ///< There are no headers, or no fragments for them. Nothing was recorded.
    Stopped,
    TimedOut,
    Failed,  ///< Among other things, when the store refused a path.
};

/// Puts the fragmented JPEGs of one window back together, and records each path in the store as it is finished.
///
/// Borrows all that it is given, and its paths borrow the window's records. `stop` and `getProgress` are for any
/// thread.
class JpegReassembly {
public:
    /// `exclusions` may be null. The memo may come from earlier runs on the same partition.
    JpegReassembly(PartitionInformationManager& store, const JpegReassemblyConfiguration& configuration,
                   const ExclusionList* exclusions, const JpegReassemblySettings& settings, TrialMemo& memo);

    /// Gathers the fragments to choose from. False when there is no JPEG bin.
    bool initialize(const BinSet& bins);

    /// A stop or a time-out leaves the paths that are still in progress unrecorded.
    ReassemblyResult reassemble(const Bin* jpegBin, const HeaderPtrContainer& headers, int32_t runNumber);

    /// One for each header of the last run, in their order.
    [[nodiscard]] std::span<const Path> getPaths() const { return paths_; }
    [[nodiscard]] int32_t runNumber() const { return runNumber_; }
    [[nodiscard]] const JpegReassemblyConfiguration& configuration() const { return configuration_; }

    /// In percent.
    [[nodiscard]] int32_t getProgress() const { return progress_; }
    /// Holds for a run that has yet to begin, too.
    void stop() { control_.stop(); }

private:
    PartitionInformationManager& store_;
    const JpegReassemblyConfiguration& configuration_;
    FragmentPool pool_;
    SearchControl control_;
    ForeignTailMemo foreignTails_;
    SearchContext context_;
    bool initialised_ = false;
    int32_t runNumber_ = 0;
    std::atomic<int32_t> progress_ = 0;
    std::vector<Path> paths_;
};

}  // namespace Reassembly
