// The real companion refuses what it cannot start with: it says why on its
// standard error and ends with code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

namespace companion_refusals_test {

using namespace std::chrono_literals;

// The exit code of `pid` once it ended (within 30 s), or -1.
int ExitCodeOf(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            testsupport::EndGroup(pid);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CompanionRefusals, AFolderGivenAsCredentialsFileIsNamedAndEndsWithOne) {
    testsupport::TempDir dir;
    const std::string folder = (dir / "creds").string();
    std::filesystem::create_directory(folder);
    const std::string log = (dir / "companion.log").string();
    const pid_t companion =
        testsupport::SpawnWith({testsupport::kStreamPath, "--player-pid", std::to_string(getpid()), "--relay-url",
                                "http://127.0.0.1:9", "--session", "SESS-1", "--credentials-file", folder},
                               {}, log);
    ASSERT_GT(companion, 0);
    EXPECT_EQ(ExitCodeOf(companion), 1);
    const std::string text = testsupport::ReadWholeFile(log);
    EXPECT_NE(text.find(" [dovrane-stream] credentials file " + folder + " is not a regular file\n"), std::string::npos)
        << text;
}

}  // namespace companion_refusals_test
