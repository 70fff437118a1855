// Copies of panels float over the main window's layout: closing one by its
// title bar's cross takes out that copy alone, and full screen hides the
// copies (all on the main window) until it ends, keeping them listed.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

json Copies(PlayerProcess& player) { return AskOk(player, {{"cmd", "windows"}})["copies"]; }

bool AllOnScreen(const json& copies, bool on_screen) {
    for (const json& copy : copies)
        if (copy.value("on_screen", !on_screen) != on_screen) return false;
    return !copies.empty();
}

TEST(FloatingWindowsEndToEnd, ACopyClosedByItsCrossGoesAloneAndFullScreenHidesTheCopies) {
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    for (int copy = 1; copy <= 2; ++copy)
        EXPECT_EQ(AskOk(player, {{"cmd", "new-window"}, {"view", "timeline"}}).value("number", 0), copy);
    ASSERT_TRUE(WaitFor([&] { return AllOnScreen(Copies(player), true); }, 20s)) << Copies(player).dump();
    const json first = Copies(player)[0];
    const json second = Copies(player)[1];

    // The cross sits half a font size in from the title bar's right end.
    const json rect = second["rect"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const int x = window->x + static_cast<int>(rect["x"].get<double>() + rect["w"].get<double>()) - 9;
    const int y = window->y + static_cast<int>(rect["y"].get<double>()) + 11;
    const auto click_cross = [&] {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x - 3), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
        testsupport::RunProgram({"xdotool", "click", "1"});
    };
    click_cross();
    // A click a loaded machine lost is made once more.
    if (!WaitFor([&] { return Copies(player).size() == 1u; }, 8s)) click_cross();
    ASSERT_TRUE(WaitFor([&] { return Copies(player).size() == 1u; }, 10s)) << Copies(player).dump();
    EXPECT_EQ(Copies(player)[0]["title"], first["title"]);
    EXPECT_EQ(Copies(player)[0]["rect"], first["rect"]) << "the first copy keeps its place";
    EXPECT_NE(player.Log().find("[Window] closed Timeline & Version Board (Copy 2)"), std::string::npos)
        << player.Log();

    AskOk(player, {{"cmd", "set-fullscreen"}, {"value", true}});
    EXPECT_TRUE(WaitFor([&] { return AllOnScreen(Copies(player), false); }, 20s)) << Copies(player).dump();
    AskOk(player, {{"cmd", "set-fullscreen"}, {"value", false}});
    EXPECT_TRUE(WaitFor([&] { return AllOnScreen(Copies(player), true); }, 20s)) << Copies(player).dump();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

}  // namespace
