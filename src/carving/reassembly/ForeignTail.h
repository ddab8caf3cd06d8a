#pragma once

#include <map>
#include <optional>
#include <span>
#include <tuple>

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

/// The first of `seams`, in their order, at which another picture's tail begins in the continuation of the path by
/// `candidate` and the fragments that follow it on the medium: the seam is far rougher than the picture's joins
/// beside it. A tail of the same scene a few lines away joins with as low a score as the picture's own data, and the
/// carver breaks a run at such a seam; being next on the medium is then no evidence for it. The path and its
/// continuation in `pool` are decoded once, until the row below the last seam is whole; a seam that they do not
/// reach is not known to be foreign.
[[nodiscard]] std::optional<size_t> firstForeignTail(const Path& path, const Fragment& candidate,
                                                     const FragmentPool::Set& pool, std::span<const TailSeam> seams);

/// Whether another picture's tail begins where the path joins `candidate`, which follows it on the medium, at MCU
/// `joinMcu`, for a join that `doubt` made worth weighing. Remembers the contrasts, so that the searches of a path
/// and its extension decode it for a join once. A path is known by its header and the MCUs decoded at its end.
class ForeignTailMemo {
public:
    [[nodiscard]] bool joinsForeignTail(const Path& path, const Fragment& candidate, const FragmentPool::Set& pool,
                                        uint32_t joinMcu, SeamDoubt doubt);

private:
    using Key = std::tuple<BlockNumber, BlockNumber, uint32_t>;
    std::map<Key, std::optional<jpeg::SeamContrast>> known_;
};

}  // namespace Reassembly
