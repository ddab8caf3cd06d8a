#pragma once

#include <cstddef>

namespace Reassembly::platform {

/// Tells the system that fresh memory is about to be written from end to end, so that it may hand it over in large
/// pages: taking a photograph's worth page by page can cost more than decoding the photograph. Only a hint.
void preferLargePages(void* memory, size_t size);

}  // namespace Reassembly::platform
