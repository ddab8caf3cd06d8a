#pragma once

#include <atomic>
#include <cstdint>

namespace Reassembly {

/// The progress of one long operation. The operation's thread calls `start` and `advance`; any thread may read it
/// and ask for a stop.
class ProgressStatus {
public:
    /// Begins a run of `total` units, `step` for each item, and forgets an earlier stop.
    void start(int64_t total, int64_t step = 1) {
        total_ = total;
        step_ = step;
        done_ = 0;
        percent_ = 0;
        stop_ = false;
    }

    /// Counts one finished item.
    void advance() {
        done_ += step_;
        if (total_ > 0) percent_ = done_ * 100 / total_;
    }

    [[nodiscard]] int64_t total() const { return total_; }
    [[nodiscard]] int64_t done() const { return done_; }
    [[nodiscard]] int64_t percent() const { return percent_; }

    void requestStop() { stop_ = true; }
    [[nodiscard]] bool stopRequested() const { return stop_; }

private:
    std::atomic<int64_t> total_ = 0;
    std::atomic<int64_t> step_ = 1;
    std::atomic<int64_t> done_ = 0;
    std::atomic<int64_t> percent_ = 0;
    std::atomic<bool> stop_ = false;
};

}  // namespace Reassembly
