/*
 * Refuses a path's candidate by looking up ordered pairs of fragment ids.
 */
#include "carving/reassembly/ExclusionList.h"

#include <algorithm>

namespace Reassembly {

bool PathExclusionList::isExcluded(const Path& path, const Fragment& candidate) const {
    return std::ranges::any_of(path, [&](const Fragment* element) { return contains(*element, candidate); });
}

bool SequenceExclusionList::isExcluded(const Path& path, const Fragment& candidate) const {
    // A pair listed for an earlier element does not count here.
    return contains(*path.getLastFragment(), candidate);
}

}  // namespace Reassembly
