#pragma once

#include <vector>

#include "support/cards/Album.h"

namespace Reassembly::test {

/// How much of an album came back. Feed it the recovered files, from wherever they come. Borrows the album.
class Score {
public:
    explicit Score(const Album& album) : album_(album), exact_(album.size()) {}

    /// `markedComplete` is what the engine claims of the file.
    void add(ByteView file, bool markedComplete);

    /// True when some file had exactly that photo's bytes.
    [[nodiscard]] bool isExact(size_t photo) const { return exact_[photo]; }
    [[nodiscard]] size_t exact() const;
    /// The files that were marked complete and are none of the album's.
    [[nodiscard]] size_t wronglyComplete() const { return wronglyComplete_; }

private:
    const Album& album_;
    std::vector<bool> exact_;
    size_t wronglyComplete_ = 0;
};

}  // namespace Reassembly::test
