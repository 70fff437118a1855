// A player whose X server goes away under it ends at once with a line in its
// log, never with an abort and a crash report (Xlib's own handler calls
// exit(), whose destructors ran under the player's live threads).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "platform/display_loss.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlayerProcess;

// An X server of the test's own, so that the test can take it away. Its
// number is drawn at random from a wide range, as the suites' own displays'
// are: the first free one is what the same test in a second test run asks
// for at the same moment, and a server taking a number another has just
// given up can lose its socket to the other's exit.
class OwnXServer {
public:
    OwnXServer() {
        std::mt19937 draw(std::random_device{}());
        std::uniform_int_distribution<int> numbers(100, 30099);
        for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
            const int number = numbers(draw);
            const std::string name = std::to_string(number);
            if (std::filesystem::exists("/tmp/.X" + name + "-lock") || std::filesystem::exists("/tmp/.X11-unix/X" + name))
                continue;
            if (Start(name)) display_ = ":" + name;
        }
    }
    ~OwnXServer() { Stop(); }
    const std::string& Display() const { return display_; }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // Starts Xvfb on display :`number`; true once it takes clients (it
    // writes its number to -displayfd then), false when it ended first, as
    // it does when another server took that number a moment before.
    bool Start(const std::string& number) {
        int ends[2];
        if (::pipe(ends) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            const std::string display = ":" + number;
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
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

    pid_t pid_ = -1;
    std::string display_;
};

bool HoldsCrashReport(const std::filesystem::path& home) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().extension() == ".dmp") return true;
    return false;
}

TEST(DisplayLossEndToEnd, ThePlayerEndsCleanlyWhenItsDisplayGoes) {
    OwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path() / "home", {"--ipc-port", std::to_string(port)},
                         {"DISPLAY=" + server.Display(), "LIBGL_ALWAYS_SOFTWARE=1"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_TRUE(testsupport::AskOk(player, {{"cmd", "status"}}).contains("version"));

    server.Stop();
    const std::optional<int> status = player.WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << player.Log();
    EXPECT_EQ(*status, kDisplayLostExitStatus) << player.Log();
    EXPECT_NE(player.Log().find("[Window] the connection to the display was lost: the player ends"), std::string::npos)
        << player.Log();
    EXPECT_EQ(player.Log().find("double free"), std::string::npos) << player.Log();
    EXPECT_FALSE(HoldsCrashReport(dir.Path() / "home"));
}

}  // namespace
