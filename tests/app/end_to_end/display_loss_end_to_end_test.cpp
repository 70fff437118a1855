// A player whose X server goes away under it ends at once with a line in its
// log, never with an abort and a crash report (Xlib's own handler calls
// exit(), whose destructors ran under the player's live threads).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/display_loss.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/own_x_server.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlayerProcess;

bool HoldsCrashReport(const std::filesystem::path& home) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().extension() == ".dmp") return true;
    return false;
}

TEST(DisplayLossEndToEnd, ThePlayerEndsCleanlyWhenItsDisplayGoes) {
    testsupport::OwnXServer server;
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
