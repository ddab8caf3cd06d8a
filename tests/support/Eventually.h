#pragma once

#include <chrono>
#include <thread>

namespace Reassembly::test {

/// Waits for something that another thread or process brings about. False when it has not come after half a minute.
template <class Condition>
[[nodiscard]] bool eventually(Condition condition) {
    for (int tries = 0; tries < 3000; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace Reassembly::test
