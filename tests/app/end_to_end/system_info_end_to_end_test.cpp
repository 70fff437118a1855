// "system-info" on the real player: every line present, and nothing that
// names the user, the machine or the user's folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "platform/user_name.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;

// Starts a player on a temporary folder, asks it once for its system information and checks the
// answer twice: field by field, with defaults that make a missing field fail, and as one dumped
// string searched for the login name, the host name and that folder.
TEST(SystemInfoEndToEnd, AnswerNamesNoUserHostOrFolder) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const nlohmann::json answer = testsupport::AskOk(player, {{"cmd", "system-info"}});
    // The zeroed buffer and the size less one keep the name terminated even when it is cut short.
    char host[256] = {};
    ::gethostname(host, sizeof(host) - 1);
    const std::string everything = answer.dump();
    EXPECT_EQ(answer.value("os", ""), "Linux");
    EXPECT_NE(answer.value("gpu_renderer", "unknown"), "unknown");
    // The OpenColorIO library in use and the config the player holds.
    EXPECT_NE(answer.value("ocio", "absent"), "absent");
    const std::string config = answer.value("ocio_config", "");
    EXPECT_TRUE(config == "none (built-in color pipeline)" || config.find("color space") != std::string::npos)
        << config;
    for (const std::string& personal : {OsUserName(), std::string(host), dir.Path().string()}) {
        // An empty name would turn the searches below into ones for a bare quote or two spaces.
        ASSERT_GE(personal.size(), 2u);
        // Only a name opening a string or standing between spaces counts, so a user "root" is not
        // found inside "chroot".
        EXPECT_EQ(everything.find("\"" + personal), std::string::npos) << personal << " in " << everything;
        EXPECT_EQ(everything.find(" " + personal + " "), std::string::npos) << personal << " in " << everything;
    }
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0);
}

}  // namespace
