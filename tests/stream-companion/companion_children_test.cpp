// The real companion killed from outside takes its children with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/temp_dir.h"

#include "tests/support/build_paths.h"

extern char** environ;

namespace companion_children_test {

// Tries the condition every 20 ms for about 30 seconds. It is tried before the clock is read, so
// one already met succeeds at once.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CompanionChildren, AKilledCompanionLeavesNoChildRunning) {
    testsupport::TempDir dir;
    // An "ffmpeg" that notes its process id and hangs while listing encoders.
    const std::string fake = (dir / "ffmpeg").string(), pid_file = (dir / "child.pid").string();
    // `exec` replaces the shell without changing its process id, so the number written to the file
    // is also that of the long sleep.
    testsupport::WriteWholeFile(fake, "#!/bin/sh\necho $$ > '" + pid_file + "'\nexec sleep 600\n");
    chmod(fake.c_str(), 0700);
    std::vector<std::string> args = {testsupport::kStreamPath,
                                     "--player-pid",
                                     std::to_string(getpid()),
                                     "--relay-url",
                                     "http://127.0.0.1:9",
                                     "--session",
                                     "SESS-1",
                                     "--ffmpeg-path",
                                     fake};
    // posix_spawn wants arrays of pointers ended by a null. They point into the strings of `args`,
    // which must not change or go away before the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_texts = {"DOVRANE_STREAM_HOST_JWT=j", "DOVRANE_STREAM_HOST_TOKEN=t",
                                          "PATH=/usr/bin:/bin"};
    std::vector<char*> env;
    for (std::string& e : env_texts) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t companion = 0;
    ASSERT_EQ(posix_spawn(&companion, argv[0], nullptr, nullptr, argv.data(), env.data()), 0);
    // The redirection creates the file before echo fills it; more than one character means at
    // least a digit has arrived.
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(pid_file).size() > 1; }));
    const pid_t child = std::stoi(testsupport::ReadWholeFile(pid_file));
    // Signal 0 only asks whether the process exists. Without this check, a child that had already
    // ended would let the last wait pass for nothing.
    ASSERT_EQ(kill(child, 0), 0);

    // SIGKILL cannot be caught, so the companion gets no chance to stop its child itself.
    kill(companion, SIGKILL);
    int status = 0;
    waitpid(companion, &status, 0);
    // The child was re-parented and ends by its parent-death signal; zombies count as gone.
    EXPECT_TRUE(WaitFor([&] {
        // In this file the state letter follows the program name in parentheses, so ") Z" marks a
        // zombie; empty text is taken as a process that is gone.
        const std::string stat = testsupport::ReadWholeFile("/proc/" + std::to_string(child) + "/stat");
        return stat.empty() || stat.find(") Z") != std::string::npos;
    })) << "the encoder outlived the companion";
}

}  // namespace companion_children_test
