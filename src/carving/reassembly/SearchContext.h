#pragma once

#include "carving/reassembly/ExclusionList.h"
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

    [[nodiscard]] bool isExcluded(const Path& path, const Fragment& candidate) const {
        return exclusions && exclusions->isExcluded(path, candidate);
    }
};

}  // namespace Reassembly
