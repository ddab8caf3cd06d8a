#pragma once

#include <vector>

#include "utils/ByteView.h"

namespace Reassembly {

/// Blanks the entries of a file's TIFF structures that Exiv2 must not follow, in maker notes too.
///
/// Exiv2 copies every value, makes an entry of each number in a maker's arrays, and takes quadratic time over IPTC and
/// XMP blocks. So a value that is large, or many that all point at the same bytes, would cost minutes and gigabytes.
///
/// Borrows the file, and copies it only when there is something to blank.
class TiffPruner {
public:
    /// Larger values are blobs, of no use as text.
    static constexpr uint32_t kLargestValue = 63'999;

    explicit TiffPruner(ByteView file) : file_(file) {}
    TiffPruner(const TiffPruner&) = delete;
    TiffPruner& operator=(const TiffPruner&) = delete;

    /// `structure` is a part of the file that begins with a TIFF header. False when it cannot be made safe.
    [[nodiscard]] bool prune(ByteView structure);

    /// The file as it has been pruned.
    [[nodiscard]] ByteView bytes() const { return copy_.empty() ? file_ : copy_; }

private:
    ByteView file_;
    std::vector<uint8_t> copy_;
};

}  // namespace Reassembly
