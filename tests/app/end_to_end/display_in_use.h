#pragma once
// The test process reads the screen of $DISPLAY: pointed at a display of a
// case's own (an OwnXServer) for as long as this lives.
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/own_x_server.h"

namespace testsupport {

class DisplayInUse {
public:
    explicit DisplayInUse(const std::string& display) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplayInUse() {
        if (old_.empty()) ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", old_.c_str(), 1);
    }
    DisplayInUse(const DisplayInUse&) = delete;
    DisplayInUse& operator=(const DisplayInUse&) = delete;

private:
    std::string old_;
};

// The two window sizes every drawing is checked at.
inline constexpr std::array<std::pair<int, int>, 2> kCheckedWindowSizes{{{1280, 720}, {1920, 1080}}};

// A display of the case's own of `width` x `height`, in use for as long as
// this lives, with the environment a player drawing on it needs. `Started`
// is false when Xvfb did not start.
class SizedDisplay {
public:
    SizedDisplay(int width, int height)
        : size_(std::to_string(width) + "x" + std::to_string(height)), server_(size_), in_use_(server_.Display()) {}
    bool Started() const { return !server_.Display().empty(); }
    // "1280x720": a name for the case's folders and screenshots.
    const std::string& Size() const { return size_; }
    std::vector<std::string> PlayerEnvironment() const {
        return {"DISPLAY=" + server_.Display(), "LIBGL_ALWAYS_SOFTWARE=1"};
    }

private:
    std::string size_;
    OwnXServer server_;
    DisplayInUse in_use_;
};

}  // namespace testsupport
