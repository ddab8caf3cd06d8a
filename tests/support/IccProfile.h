#pragma once

#include "support/Bytes.h"

namespace Reassembly::test {

/// A version 2 RGB display profile of about `size` bytes (ICC.1:2001-04): a description, a white point, three
/// primaries and three tone curves, which take up what the size leaves. At least 1 KB.
[[nodiscard]] Bytes makeIccProfile(size_t size);

}  // namespace Reassembly::test
