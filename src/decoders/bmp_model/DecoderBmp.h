#pragma once

#include <optional>

#include "utils/ByteView.h"

namespace Reassembly {

/// The file size that the header declares, when `data` begins like a Windows BMP of at most 60 MiB. The header is all
/// that `data` needs to hold.
[[nodiscard]] std::optional<uint32_t> checkBmpHeader(ByteView data);

}  // namespace Reassembly
