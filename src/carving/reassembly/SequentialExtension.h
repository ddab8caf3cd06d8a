#pragma once

#include <vector>

#include "carving/reassembly/PathDecoder.h"
#include "carving/reassembly/SearchContext.h"

namespace Reassembly {

/// What a path is to gain.
struct Extension {
    std::vector<const Fragment*> fragments;
    bool completesImage = false;
};

/// Decodes the candidate, and the fragments that follow it on the medium, for as long as they decode. When they
/// reach the end of the image, that proves them all; otherwise only those up to the last good seam are taken.
///
/// The candidate must be in the pool, and the decoder at the end of the path. A stop gives an empty extension.
[[nodiscard]] Extension extendSequentially(const SearchContext& context, const Path& path, PathDecoder decoder,
                                           const Fragment& candidate);

}  // namespace Reassembly
