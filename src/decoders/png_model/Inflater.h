#pragma once

#include <functional>

#include "utils/ByteView.h"

namespace Reassembly {

/// Takes the next inflated bytes, which are valid during the call only. False ends the work as a failure.
using InflateSink = std::function<bool(ByteView)>;

/// Inflates a zlib stream (RFC 1950 and 1951) into `sink`, holding little more than the 32 KiB window at a time. True
/// when the final block ended. The stream's checksums are not looked at, a preset dictionary is refused, and a distance
/// that reaches before the first byte yields zeros.
[[nodiscard]] bool inflate(ByteView compressed, const InflateSink& sink);

}  // namespace Reassembly
