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
    /// The decoder at the end of the fragments, where it decoded them and nothing more, so that the path that takes
    /// them need not be decoded again (`PathDecoder::adoptPath`).
    std::optional<PathDecoder> decoder = {};
};

/// Data that follows the path on the medium is the picture's own unless its seam, of `score`, is poor and, by its
/// pixels, the beginning of another picture's tail: then it may be taken, as the best there is, but proves nothing.
[[nodiscard]] bool isForeignNeighbour(const SearchContext& context, const Path& path, const Fragment& candidate,
                                      double score, uint32_t joinMcu);

/// Whether a seam from elsewhere, good enough to show a join, shows it where the candidate brings the image to its end
/// at `imageSize` bytes, with `weighedRow` when a whole row of MCUs followed the join. Only such a row compares all of
/// the seam with the picture above. And a block from elsewhere that holds the end is like the last block of every
/// other picture: among many of them one ends a narrow picture, whose row is a few MCUs, by chance, so its one seam
/// must be as good as the fit on which the search stops looking.
[[nodiscard]] bool seamShowsJoinAtEnd(const JpegReassemblySettings& settings, const Path& path,
                                      const Fragment& candidate, double score, bool weighedRow, int64_t imageSize);

/// Decodes the candidate, and the fragments that follow it on the medium, for as long as they decode. When they
/// reach the end of the image, that proves the seams after the join, though not always the join itself; otherwise
/// only the fragments up to the last good seam are taken.
///
/// The candidate must be in the pool, and the decoder at the end of the path, whose every join so far is shown to
/// hold where `pathIsShown`. A stop gives an empty extension.
[[nodiscard]] Extension extendSequentially(const SearchContext& context, const Path& path, PathDecoder decoder,
                                           const Fragment& candidate, bool pathIsShown);

}  // namespace Reassembly
