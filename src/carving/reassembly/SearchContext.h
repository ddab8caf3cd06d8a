#pragma once

#include <algorithm>
#include <cstdint>

#include "carving/reassembly/ExclusionList.h"
#include "carving/reassembly/ForeignTail.h"
#include "carving/reassembly/FragmentPool.h"
#include "carving/reassembly/JpegReassemblySettings.h"
#include "carving/reassembly/SearchControl.h"
#include "carving/reassembly/TrialMemo.h"

namespace Reassembly {

/// What the steps of one reassembly share. Borrows it all.
struct SearchContext {
    const JpegReassemblySettings& settings;
    FragmentPool& pool;
    TrialMemo& memo;
    const SearchControl& control;
    const ExclusionList* exclusions;  ///< May be null.
    /// Where a tail of another picture begins, as far as it was asked.
    ForeignTailMemo& foreignTails;
    /// The most candidates that one search tries in each direction, besides the settings' own limits; negative for
    /// no more limit than those.
    int64_t candidateShare = -1;

    /// A setting's limit of candidates, narrowed to the share; negative for none.
    [[nodiscard]] int64_t candidateLimit(int32_t setting) const {
        if (candidateShare < 0) return setting;
        return setting < 0 ? candidateShare : std::min<int64_t>(setting, candidateShare);
    }

    /// Whether another picture's tail begins where the path joins `candidate`, which follows it on the medium, for a
    /// join that `doubt` made worth weighing.
    [[nodiscard]] bool joinsForeignTail(const Path& path, const Fragment& candidate, uint32_t joinMcu,
                                        SeamDoubt doubt) const {
        return foreignTails.joinsForeignTail(path, candidate, pool.fullSet(), joinMcu, doubt);
    }

    [[nodiscard]] bool isExcluded(const Path& path, const Fragment& candidate) const {
        return exclusions && exclusions->isExcluded(path, candidate);
    }
};

}  // namespace Reassembly
