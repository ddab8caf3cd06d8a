#pragma once

#include <vector>

#include "carving/reassembly/PathDecoder.h"
#include "carving/reassembly/SearchContext.h"

namespace Reassembly {

/// What a path is to gain.
struct Extension {
    std::vector<const Fragment*> fragments;
    /// The fragments reach the end of the image.
    bool completesImage = false;
    /// The join to the candidate, and what the fragments hold, are shown to belong to the image. A path is complete
    /// only when it reaches the end of its image on such extensions alone.
    bool isShown = false;
    /// In bytes from the header's start, when the fragments reach the end of the image.
    int64_t imageSize = 0;
};

/// Decodes the candidate, and the fragments that follow it on the medium, for as long as they decode. When they
/// reach the end of the image, that proves the seams after the join, though not always the join itself; otherwise
/// only the fragments up to the last good seam are taken.
///
/// The candidate must be in the pool, and the decoder at the end of the path. A stop gives an empty extension.
[[nodiscard]] Extension extendSequentially(const SearchContext& context, const Path& path, PathDecoder decoder,
                                           const Fragment& candidate);

}  // namespace Reassembly
