#pragma once

#include "io/BlockLayout.h"
#include "io/FileLayout.h"

namespace Reassembly {

/// Makes a layout by the rules of `FileLayout::add`, but stays quick when a medium offers a million ranges.
class FileLayoutBuilder {
public:
    /// Appends a range. Refuses one that is invalid or overlaps any range present.
    bool add(const io::BlockRange& range) {
        if (!blocks_.insert(range)) return false;
        layout_.append(range);
        return true;
    }

    [[nodiscard]] const io::FileLayout& layout() const { return layout_; }

private:
    io::BlockLayout blocks_;
    io::FileLayout layout_;
};

}  // namespace Reassembly
