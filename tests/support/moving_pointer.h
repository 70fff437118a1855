#pragma once
// The display's pointer moved to and fro over a player's picture until the
// record is destroyed: each move is input the player draws a frame for, so
// its loop is mostly in a turn when a read comes.
#include <atomic>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace testsupport {

class MovingPointer {
public:
    MovingPointer() {
        thread_ = std::thread([this] {
            for (int step = 0; !stop_.load(); ++step)
                RunProgram({"xdotool", "mousemove", std::to_string(300 + (step % 2) * 200), "300"});
        });
    }
    ~MovingPointer() {
        stop_.store(true);
        thread_.join();
    }
    MovingPointer(const MovingPointer&) = delete;
    MovingPointer& operator=(const MovingPointer&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
