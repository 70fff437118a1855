#pragma once
// The test process reads the screen of $DISPLAY: pointed at a display of a
// case's own (an OwnXServer) for as long as this lives.
#include <cstdlib>
#include <string>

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

}  // namespace testsupport
