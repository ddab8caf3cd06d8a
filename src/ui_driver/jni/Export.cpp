#include "ui_driver/jni/Export.h"

#include "utils/Diagnostics.h"

namespace Reassembly::jni {

// Never destroyed: when the JVM exits, its daemon threads may still be inside an export.
BridgeState& processState() {
    static auto* const state = new BridgeState;
    return *state;
}

std::mutex& workLock() {
    static std::mutex lock;
    return lock;
}

void reportException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            diagnose("_EXCEPTION_ ", error.what());
        }
    } catch (...) {
        // There is nothing to say about it, or no memory to say it with.
    }
}

}  // namespace Reassembly::jni
