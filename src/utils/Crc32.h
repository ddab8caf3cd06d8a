#pragma once

#include <cstdint>

#include "utils/ByteView.h"

namespace Reassembly {

/// The CRC-32 of PNG and zlib. For data that comes in pieces, pass the result for the earlier pieces as `soFar`.
[[nodiscard]] uint32_t crc32(ByteView bytes, uint32_t soFar = 0);

}  // namespace Reassembly
