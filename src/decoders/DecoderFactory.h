#pragma once

#include <memory>

#include "decoders/shared/Decoder.h"

namespace Reassembly {

/// The decoder for files of a type. Null for a type that has none, BMP among them, and when there is no memory.
[[nodiscard]] std::unique_ptr<Decoder> makeDecoder(FileType type);

}  // namespace Reassembly
