#pragma once

#include <atomic>
#include <chrono>

#include "utils/Diagnostics.h"

namespace Reassembly {

/// The two things that end a search early: a stop, which any thread may ask for, and a time limit.
class SearchControl {
public:
    /// A limit of 0 or less is none.
    explicit SearchControl(int32_t limitSeconds) : limit_(limitSeconds) {}

    void stop() { stopped_ = true; }
    [[nodiscard]] bool isStopped() const { return stopped_; }

    void startClock() { start_ = Clock::now(); }

    /// Reports the time-out whenever it answers true.
    [[nodiscard]] bool isTimedOut() const {
        if (limit_.count() <= 0) return false;
        const auto elapsed = std::chrono::floor<std::chrono::seconds>(Clock::now() - start_);
        if (elapsed >= limit_) diagnose("_ERROR_ Fragweaving timed out: ", elapsed.count());
        return elapsed >= limit_;
    }

private:
    using Clock = std::chrono::steady_clock;

    std::atomic<bool> stopped_ = false;
    std::chrono::seconds limit_;
    Clock::time_point start_ = Clock::now();
};

}  // namespace Reassembly
