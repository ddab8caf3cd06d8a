// Preloaded into the tools that make volumes. They write the time into them, and derive serial numbers from it.

#include <ctime>

namespace {

constexpr std::time_t kAlways = 1'600'000'000;

}  // namespace

extern "C" [[gnu::visibility("default")]] std::time_t time(std::time_t* now) noexcept {
    if (now) *now = kAlways;
    return kAlways;
}

extern "C" [[gnu::visibility("default")]] int clock_gettime(clockid_t, timespec* now) noexcept {
    *now = {.tv_sec = kAlways, .tv_nsec = 0};
    return 0;
}
