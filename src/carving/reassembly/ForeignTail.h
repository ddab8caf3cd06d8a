#pragma once

#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "carving/carvers/sht/SeamContrast.h"
#include "carving/reassembly/FragmentPool.h"
#include "carving/reassembly/Path.h"

namespace Reassembly {

/// A seam in the continuation of a path: the MCU that begins it, how many bytes into the continuation it lies, and
/// what made it worth weighing.
struct TailSeam {
    uint32_t mcu;
    int64_t bytesToSeam = 0;
    SeamDoubt doubt = SeamDoubt::Scored;
};

/// Weighs the seams in the continuation of a path by a candidate and the fragments that follow it on the medium
/// against the picture's joins beside them, to find where another picture's tail begins: the seam is far rougher than
/// those joins. A tail of the same scene a few lines away joins with as low a score as the picture's own data, and the
/// carver breaks a run at such a seam; being next on the medium is then no evidence for it.
///
/// The path and its continuation are decoded from the header until the row below the last seam is whole, which on a
/// photo of many pieces is most of it. So it keeps, for each header, a few places where such a decode stood before
/// the rows that it weighed, and the next decode of the same header's path, which mostly only ends further on, goes on
/// from the last that lies before its own seams; it decodes and weighs what a decode from the start would.
class ForeignTailMemo {
public:
    /// The first of `seams`, in their order, at which another picture's tail begins; a seam that the decode does not
    /// reach is not known to be foreign.
    [[nodiscard]] std::optional<size_t> firstForeignTail(const Path& path, const Fragment& candidate,
                                                         const FragmentPool::Set& pool,
                                                         std::span<const TailSeam> seams);

    /// Whether another picture's tail begins where the path joins `candidate`, which follows it on the medium, at MCU
    /// `joinMcu`, for a join that `doubt` made worth weighing. Remembers the contrasts, so that the searches of a path
    /// and its extension decode it for a join once. A path is known by its header and the MCUs decoded at its end.
    [[nodiscard]] bool joinsForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                        uint32_t joinMcu, SeamDoubt doubt);

private:
    using Key = std::tuple<BlockNumber, BlockNumber, uint32_t>;
    /// A block of the image by its id and size, which tell its bytes, since the medium is only read.
    using BlockKey = std::pair<BlockNumber, size_t>;

    /// The decodes of one header's path.
    struct Decodes {
        /// Of the image that the last decode read.
        std::vector<BlockKey> blocks;
        /// In the order of the image.
        std::vector<SeamDecodePoint> points;
    };

    [[nodiscard]] std::vector<std::optional<jpeg::SeamContrast>> tailContrasts(const Path& path,
                                                                               const Fragment& candidate,
                                                                               const FragmentPool::Set& pool,
                                                                               std::span<const TailSeam> seams);

    std::map<Key, std::optional<jpeg::SeamContrast>> known_;
    /// By the header's id.
    std::map<BlockNumber, Decodes> decodes_;
};

}  // namespace Reassembly
