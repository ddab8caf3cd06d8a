/*
 * Turns a segment index into a file name and finds the end of the chain of files on disk.
 */
#include "disk/store/SegmentStateManager.h"

#include <algorithm>
#include <iomanip>

#include "platform/Files.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr int32_t kLongestChain = 0x4000;

bool exists(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(platform::pathFromUtf8(name), ignored);
}

}  // namespace

std::string SegmentStateManager::set(int32_t index) {
    index_ = std::max(index, 0);
    return getFileName();
}

std::string SegmentStateManager::findLastExisting() {
    if (!exists(baseName_)) return baseName_;
    // Stops at the first gap: with the base, .0000 and .0001 on disk but no .0002, it selects
    // segment 2.
    for (int32_t last = 0; last < kLongestChain; ++last) {
        if (!exists(nameOf(last + 1))) return set(last);
    }
    return reset();
}

std::string SegmentStateManager::nameOf(int32_t index) const {
    // The suffix is one behind the index: segment 12 ends in .0011.
    return index == 0 ? baseName_ : concatenate(baseName_, '.', std::setfill('0'), std::setw(4), index - 1);
}

}  // namespace Reassembly
