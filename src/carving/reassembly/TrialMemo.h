#pragma once

#include <map>
#include <vector>

#include "carving/reassembly/Path.h"
#include "carving/reassembly/PathDecoder.h"
#include "io/BlockLayout.h"

namespace Reassembly {

/// What has come of trying fragments at the end of one path.
struct Trials {
    /// By the fragment's id.
    std::map<BlockNumber, double> scores = {};
    /// The fragments that were given up. Each fails to decode or scores above `misfitsAbove`.
    io::BlockLayout misfits = {};
    double misfitsAbove = 1;
};

/// Spares the searches of one partition from decoding a fragment after the same path twice, as they would whenever a
/// path loses its candidate to another, and whenever the window slides and leaves an unfinished header behind.
///
/// Knows blocks only by number, so it outlives any record. Forgets what it knows when that has grown too large.
class TrialMemo {
public:
    /// Hands over what is known of the path, which may be nothing.
    [[nodiscard]] Trials take(const Path& path);
    /// Gives back what was taken, with all that was learnt since.
    void put(const Path& path, Trials trials);

    /// The decoder that was kept at the end of this header, or null. It borrows from the header, which is safe because
    /// a scan never makes a second record of the same blocks.
    [[nodiscard]] const PathDecoder* decoderAfter(const Header& header) const;
    void keepDecoder(const Header& header, const PathDecoder& decoder);

private:
    /// The first and last block of each run of a path.
    using Key = std::vector<BlockNumber>;

    [[nodiscard]] static Key keyOf(const Path& path);

    std::map<Key, Trials> trials_;
    size_t items_ = 0;
    std::map<BlockNumber, PathDecoder> decoders_;  ///< By the header's id.
};

}  // namespace Reassembly
