#pragma once

#include <optional>

#include "utils/ByteView.h"

/// A CRW file is a CIFF heap: data first, directories last, and no length in the header. Its end is found by searching
/// for the entries that close the image-properties directory, which are the same in every file. The root directory
/// follows them, and the file's last four bytes give that directory's offset.
namespace Reassembly::CiffSignature {

inline constexpr size_t kSize = 72;

/// From the start of the signature to the end of the file, when the root directory has three entries, and four.
inline constexpr size_t kShortEnding = 120;
inline constexpr size_t kLongEnding = 130;

/// The position of the first signature in `bytes`.
[[nodiscard]] std::optional<size_t> find(ByteView bytes);

/// What the last four bytes hold in a file whose signature is at `position`.
[[nodiscard]] constexpr uint64_t rootOffsetFor(uint64_t position) {
    constexpr uint64_t kSignatureToRoot = 84;
    constexpr uint64_t kFileHeaderSize = 26;
    return position + kSignatureToRoot - kFileHeaderSize;
}

}  // namespace Reassembly::CiffSignature
