#pragma once
// Lets go of what a call under test must not wait for (a fifo no one writes,
// a job held open, a peer that never reads), but only long after the call
// should have returned, and says whether it had to. A call that waited then
// fails a check instead of hanging the test, and no check holds a clock to a
// bound a loaded machine could cross.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace testsupport {

class LateRescue {
public:
    explicit LateRescue(std::function<void()> let_go, std::chrono::seconds after = std::chrono::seconds(60))
        : thread_([this, let_go = std::move(let_go), after, called_off = called_off_.get_future()] {
              if (called_off.wait_for(after) == std::future_status::ready) return;
              came_ = true;
              let_go();
          }) {}
    LateRescue(const LateRescue&) = delete;
    LateRescue& operator=(const LateRescue&) = delete;
    ~LateRescue() { CallOff(); }

    // The call returned: the rescue stays away from now on. False when it had
    // already come, that is when the call waited for what it was let go of.
    bool CallOff() {
        if (thread_.joinable()) {
            called_off_.set_value();
            thread_.join();
        }
        return !came_;
    }

private:
    std::promise<void> called_off_;
    std::atomic<bool> came_{false};
    std::thread thread_;  // last: it reads the members above
};

}  // namespace testsupport
