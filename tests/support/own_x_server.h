#pragma once
// An X server of a test's own, for a case that must take the display away or
// see how a server with no other client behaves (it resets when its last
// client leaves, unlike the suites' displays, which run with -noreset). Its
// number is drawn at random from a wide range, as the suites' own displays'
// are: the first free one is what the same case in a second test run asks
// for at the same moment. Its screen is 1280x720 unless another size is
// asked for ("1920x1080").
#include <sys/types.h>

#include <string>

namespace testsupport {

class OwnXServer {
public:
    explicit OwnXServer(const std::string& size = "1280x720");
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& Display() const { return display_; }
    void Stop();

private:
    bool Start(const std::string& number, const std::string& size);

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport
