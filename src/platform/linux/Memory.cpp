#include "platform/Memory.h"

#include <sys/mman.h>

#include <memory>

namespace Reassembly::platform {

void preferLargePages(void* memory, size_t size) {
    constexpr size_t kLargePage = 2 << 20;
    if (std::align(kLargePage, kLargePage, memory, size)) ::madvise(memory, size - size % kLargePage, MADV_HUGEPAGE);
}

}  // namespace Reassembly::platform
