#pragma once

#include <boost/pool/pool.hpp>

#include "platform/Memory.h"

namespace Reassembly::io {

struct LargePageAllocator : boost::default_user_allocator_new_delete {
    static char* malloc(size_type size) {
        char* memory = default_user_allocator_new_delete::malloc(size);
        if (memory) platform::preferLargePages(memory, size);
        return memory;
    }
};

/// A pool for the megabytes that a window takes. Getting those page by page costs more than searching them.
using LargePagePool = boost::pool<LargePageAllocator>;

}  // namespace Reassembly::io
