// The running programs as the full-screen decision lists them: a sleep
// started under the name of a VNC server is found by that name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <filesystem>

#include "platform/process_names.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProcessNames, AProgramRunningUnderARemoteDesktopNameIsListed) {
    testsupport::TempDir dir;
    const std::filesystem::path fake = dir.Path() / "x11vnc";
    // Copies the program instead of only passing another argv[0], so that the kernel's own name
    // for the process is x11vnc too.
    std::filesystem::copy_file("/bin/sleep", fake);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(fake.c_str(), "x11vnc", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool found = false;
    // The child carries the test program's name until execl has run, so the list is read again and
    // again: up to 100 times with 20 ms between, about two seconds of waiting, well within the 30
    // that the sleep lasts.
    for (int attempt = 0; attempt < 100 && !found; ++attempt, ::usleep(20000)) {
        const std::vector<std::string> names = RunningProcessNames();
        found = std::find(names.begin(), names.end(), "x11vnc") != names.end();
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(found);
}

TEST(ProcessNames, ARemoteDesktopIsAnXrdpSessionOrADisplayOfAnotherHost) {
    const char* kept_display = std::getenv("DISPLAY");
    // Copied because the setenv calls below may overwrite the text getenv points to. Afterwards
    // the pointer serves only to tell a variable that was set from one that was not.
    const std::string display = kept_display != nullptr ? kept_display : "";
    // A host name before the colon makes the display remote: "localhost:10.0" counts, ":0" and
    // "unix:1" do not. A non-empty XRDP_SESSION decides even with ":0", while an empty one counts
    // as unset.
    const struct {
        const char* xrdp;
        const char* display;
        bool remote;
    } cases[] = {{nullptr, ":0", false},
                 {nullptr, "unix:1", false},
                 {nullptr, nullptr, false},
                 {nullptr, "localhost:10.0", true},
                 {nullptr, "studio-7:0", true},
                 {"1", ":0", true},
                 {"", ":0", false}};
    for (const auto& c : cases) {
        // nullptr removes the variable, which is a different case from setting it to nothing.
        if (c.xrdp != nullptr) ::setenv("XRDP_SESSION", c.xrdp, 1);
        else
            ::unsetenv("XRDP_SESSION");
        if (c.display != nullptr) ::setenv("DISPLAY", c.display, 1);
        else
            ::unsetenv("DISPLAY");
        EXPECT_EQ(InRemoteDesktopSession(), c.remote)
            << (c.xrdp ? c.xrdp : "-") << " " << (c.display ? c.display : "-");
    }
    ::unsetenv("XRDP_SESSION");
    if (kept_display != nullptr) ::setenv("DISPLAY", display.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace
