#pragma once

#include <algorithm>

#include "utils/ByteView.h"

namespace Reassembly {

/// False for an empty view.
[[nodiscard]] inline bool isAllZeros(ByteView bytes) {
    return !bytes.empty() && bytes.u8(0) == 0 && std::equal(bytes.begin() + 1, bytes.end(), bytes.begin());
}

}  // namespace Reassembly
