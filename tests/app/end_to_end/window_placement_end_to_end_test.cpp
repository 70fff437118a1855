// The placement saved at quit keeps the window's normal size when the window
// was full screen: full screen is a place the window leaves, not its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

// Seeds a saved 900 by 600 window, starts the player on that profile, switches it to full screen
// over its IPC port, quits, and reads the same config file back. Each step waits for the window's
// measured size or the process's exit before the next.
TEST(WindowPlacementEndToEnd, QuitInFullScreenKeepsTheNormalRectangle) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    testsupport::TempDir dir;
    const std::filesystem::path config = dir.Path() / "profile" / "DovraneReview" / "session_config.json";
    std::filesystem::create_directories(config.parent_path());
    testsupport::WriteWholeFile(
        config, json{{"window",
                      {{"x", 40}, {"y", 30}, {"w", 900}, {"h", 600}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}}
                    .dump());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    // Full screen is requested only once the seeded size is on screen, so the switch starts from a
    // known rectangle.
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            const std::optional<testsupport::Box> box = testsupport::WindowBox();
            return box && box->w == 900 && box->h == 600;
        },
        20s))
        << player.Log();
    const int monitor_w = AskOk(player, {{"cmd", "windows"}}).value("/monitor/w"_json_pointer, 0);
    // On a 900-wide monitor the width check below would pass before any switch; a missing width
    // reads as 0 and stops here too.
    ASSERT_GT(monitor_w, 900);
    AskOk(player, {{"cmd", "set-fullscreen"}, {"value", true}});
    // Quitting before the window has grown would save a normal window and prove nothing.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const std::optional<testsupport::Box> box = testsupport::WindowBox();
            return box && box->w == monitor_w;
        },
        20s))
        << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    // The file is read only after exit, when nothing can still be writing it.
    ASSERT_EQ(player.WaitForExit(60s), 0) << player.Log();
    const json window = json::parse(testsupport::ReadWholeFile(config)).value("window", json::object());
    EXPECT_EQ(window.value("w", 0), 900) << window.dump();
    EXPECT_EQ(window.value("h", 0), 600) << window.dump();
}

}  // namespace
