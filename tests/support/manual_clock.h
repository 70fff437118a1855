#pragma once
// A steady clock that moves only when the test moves it.
#include <chrono>
#include <mutex>

#include "foundation/steady_now.h"

namespace testsupport {

class ManualClock {
public:
    SteadyNow Source() {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            return now_;
        };
    }
    void Advance(std::chrono::steady_clock::duration by) {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ += by;
    }

private:
    std::mutex mutex_;
    // Starts at the real time, so a time taken before the clock was given still compares sensibly.
    std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
};

}  // namespace testsupport
