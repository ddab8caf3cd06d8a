#pragma once

#include <string_view>

#include "io/CarveResult.h"
#include "io/MediaStream.h"

namespace Reassembly {

struct Configuration;

/// Answers one question for one format: a file begins at this block of the window; which block holds its end?
///
/// A carver only reads the window, and keeps nothing of it after a call. No answer depends on an earlier one, and no
/// end block lies before the start block. A walk that needs a block that is not loaded answers `NeedMoreBlocks` when
/// the window has more to load, and otherwise `Stop`, unless the carver says something else. One call at a time.
class SequentialCarver {
public:
    virtual ~SequentialCarver() = default;

    /// Called once, before any carve. The carver copies what it needs; most need nothing.
    virtual bool configure(const Configuration& configuration);

    /// For a header that was found at the first byte of `start`.
    [[nodiscard]] virtual Carve carveFromHeader(const io::MediaStream& window, BlockNumber start) = 0;

    /// For a keyword that was found `hitOffset` bytes into `start`; `label` is its pattern's (KeywordLabels.h).
    /// A format without keywords stops at the start block.
    [[nodiscard]] virtual Carve carveFromKeyword(const io::MediaStream& window, BlockNumber start,
                                                 std::string_view label, uint32_t hitOffset);

    /// For a block without a signature. Every format stops at the start block.
    [[nodiscard]] virtual Carve carveFromBlock(const io::MediaStream& window, BlockNumber start);
};

}  // namespace Reassembly
