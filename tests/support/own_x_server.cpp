#include "tests/support/own_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace testsupport {

OwnXServer::OwnXServer(const std::string& size) {
    std::mt19937 draw(std::random_device{}());
    std::uniform_int_distribution<int> numbers(100, 30099);
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
        const std::string number = std::to_string(numbers(draw));
        if (std::filesystem::exists("/tmp/.X" + number + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + number))
            continue;
        if (Start(number, size)) display_ = ":" + number;
    }
}

void OwnXServer::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Starts Xvfb on display :`number`; true once it takes clients (it writes its
// number to -displayfd then), false when it ended first, as it does when
// another server took that number a moment before.
bool OwnXServer::Start(const std::string& number, const std::string& size) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ends[0]);
        const std::string fd = std::to_string(ends[1]);
        const std::string display = ":" + number;
        const std::string screen = size + "x24";
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    char digits[16] = {};
    const ssize_t n = pid_ > 0 ? ::read(ends[0], digits, sizeof digits - 1) : -1;
    ::close(ends[0]);
    if (n > 0 && std::string(digits, static_cast<std::size_t>(n)) == number + "\n") return true;
    Stop();
    return false;
}

}  // namespace testsupport
