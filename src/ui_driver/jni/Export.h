#pragma once

#include <mutex>

// From `javac -h`. It declares every export with C linkage and JNIEXPORT.
#include "corvanerescue_ClsKVXDriver.h"
#include "ui_driver/bridge/BridgeState.h"

// The frame that every export runs in. `call` gets the bridge's state; when it throws, Java gets `failure`.

namespace Reassembly::jni {

using bridge::BridgeState;

[[nodiscard]] BridgeState& processState();
[[nodiscard]] std::mutex& workLock();
/// Writes a line for the exception that is being handled.
void reportException() noexcept;

/// For an export that may run beside any other.
template <class Result, class Call>
Result concurrently(Result failure, Call call) noexcept {
    try {
        return static_cast<Result>(call(processState()));
    } catch (...) {
        reportException();
        return failure;
    }
}

/// For all others: they run one at a time, and a second one waits.
template <class Result, class Call>
Result exclusively(Result failure, Call call) noexcept {
    return concurrently(failure, [&](BridgeState& state) {
        const std::lock_guard guard(workLock());
        return call(state);
    });
}

/// The same two for a call without a result.
template <class Call>
void concurrently(Call call) noexcept {
    concurrently(0, [&](BridgeState& state) { return call(state), 0; });
}

template <class Call>
void exclusively(Call call) noexcept {
    exclusively(0, [&](BridgeState& state) { return call(state), 0; });
}

}  // namespace Reassembly::jni
