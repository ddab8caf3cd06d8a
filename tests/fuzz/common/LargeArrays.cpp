// Every input makes the engine set up block windows of many megabytes, and under AddressSanitizer getting those from
// the system would take most of a fuzzer's time. So large arrays are kept for the next input, poisoned meanwhile.

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr size_t kLarge = 1 << 20;

struct LargeArray {
    void* memory = nullptr;
    size_t size = 0;
    bool isInUse = false;
};

std::array<LargeArray, 16> kept;

}  // namespace

void* operator new[](size_t size) {
    const auto fits = [&](const LargeArray& array) { return !array.memory || (array.size == size && !array.isInUse); };
    const auto array = size < kLarge ? kept.end() : std::ranges::find_if(kept, fits);
    if (array == kept.end()) return operator new(size);

    *array = {.memory = array->memory ? array->memory : operator new(size), .size = size, .isInUse = true};
    ASAN_UNPOISON_MEMORY_REGION(array->memory, size);
    return array->memory;
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return operator new[](size);
}

void operator delete[](void* memory) noexcept {
    const auto array = std::ranges::find(kept, memory, &LargeArray::memory);
    if (!memory || array == kept.end()) return operator delete(memory);
    array->isInUse = false;
    ASAN_POISON_MEMORY_REGION(memory, array->size);
}

void operator delete[](void* memory, size_t) noexcept {
    operator delete[](memory);
}
