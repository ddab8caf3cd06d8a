#pragma once

#include <vector>

#include "carving/reassembly/PathDecoder.h"
#include "carving/reassembly/SearchContext.h"

namespace Reassembly {

/// A fragment that may continue a path.
struct ReassemblyCandidate {
    const Fragment* fragment;
    double score;
};

/// Tries fragments on a decoder that stands at the end of the path: the few that follow it first, then the likely ones,
/// and the nearest first, forward and then backward. A very good fit ends the search. Returns as many of those that fit
/// as the path can use, which is as many as it has calls left (at least one), the best last.
[[nodiscard]] std::vector<ReassemblyCandidate> findCandidates(const SearchContext& context, const Path& path,
                                                              const PathDecoder& decoder, int32_t callsLeft);

}  // namespace Reassembly
