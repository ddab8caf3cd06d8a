#include "platform/Memory.h"

namespace Reassembly::platform {

// Windows gives large pages only at allocation, and only to a process that holds a special privilege.
void preferLargePages(void*, size_t) {}

}  // namespace Reassembly::platform
