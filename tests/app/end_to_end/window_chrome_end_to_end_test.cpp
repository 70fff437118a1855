// The player's own window chrome under the test display, driven by pointer
// events as a person would: the title bar is drawn at the top with the panels
// below it, the media panel's Save button writes the open playlist, the
// window's corner resizes it, its title bar moves it, and the close button
// ends the player through the normal shutdown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// Places in the player's first window (1280 x 720 at interface scale 1),
// from its top-left corner; what is clicked comes from "status".
constexpr int kTitleBarY = 14;  // inside the title bar, below the top edge's grip

using testsupport::Box;
using testsupport::WaitFor;
using testsupport::WindowBox;

// A press at one place, moves in steps, and the release at another once
// `arrived` holds. Each step waits for the player to draw frames after it: a
// busy machine draws a frame long after the pointer moved, the window follows
// the pointer only in the frames it draws, and a press folded into one frame
// with the next move would be seen away from where it was made.
void Drag(PlayerProcess& player, int from_x, int from_y, int to_x, int to_y, const std::function<bool()>& arrived) {
    const auto at = [](int x, int y) {
        return std::vector<std::string>{"xdotool", "mousemove", std::to_string(x), std::to_string(y)};
    };
    testsupport::RunProgram(at(from_x, from_y));
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    for (int step = 1; step <= 5; ++step) {
        testsupport::RunProgram(at(from_x + (to_x - from_x) * step / 5, from_y + (to_y - from_y) * step / 5));
        testsupport::WaitForDrawnFrames(player, 2);
    }
    WaitFor(arrived, 20s);
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
}

int BrightPixelsIn(const testsupport::Rgb8Picture& screen, int x0, int y0, int x1, int y1) {
    return testsupport::CountBrightPixelsIn(screen, x0, y0, x1, y1);
}

// The same in the window's terms, its corner at `window`.
int BrightPixelsInWindow(const testsupport::Rgb8Picture& screen, const Box& window, int x0, int y0, int x1, int y1) {
    return BrightPixelsIn(screen, window.x + x0, window.y + y0, window.x + x1, window.y + y1);
}

// The header's Save button of the first playlist view that draws it.
json SaveButtonRect(json& status) {
    for (const json& view : status["playlist_ui"].value("views", json::array())) {
        const json save = view.value("/header/save"_json_pointer, json());
        if (save.is_array()) return save;
    }
    return nullptr;
}

json CloseButtonRect(json& status) { return status.value("/menu_bar/window_buttons/close"_json_pointer, json()); }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MakeMovie(const std::filesystem::path& path) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1",
                                    "-c:v", "libx264", "-pix_fmt", "yuv420p", path.string()}) == 0;
}

// Pixels of a rectangle near one colour.
int PixelsNear(const testsupport::Rgb8Picture& screen, int x0, int y0, int x1, int y1, int r, int g, int b) {
    return testsupport::CountPixelsNearIn(screen, x0, y0, x1, y1, {r, g, b}, 24);
}

class WindowChromeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    }
    testsupport::TempDir dir;
};

TEST_F(WindowChromeEndToEnd, TitleBarSaveEdgesMoveAndClose) {
    ASSERT_TRUE(MakeMovie(dir.Path() / "first.mp4"));
    ASSERT_TRUE(MakeMovie(dir.Path() / "second.mp4"));
    const std::filesystem::path playlist = dir.Path() / "review.qjl";
    {
        std::ofstream out(playlist);
        out << json{{"playlist", {{{"path", (dir.Path() / "first.mp4").string()}}}}}.dump();
    }
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const auto ask_ok = [&](const json& command) {
        const auto answer = player.Ask(command, 20s);
        ASSERT_TRUE(answer.has_value()) << command.dump() << "\n" << player.Log();
        EXPECT_EQ(answer->value("status", ""), "ok") << answer->dump();
    };
    ask_ok({{"cmd", "drop"}, {"paths", {playlist.string()}}});
    // The dropped playlist is read in the background and then takes the place
    // of the list: the row is added once it has, as a person adds to what they see.
    const std::string first_loaded = "path=" + (dir.Path() / "first.mp4").string();
    ASSERT_TRUE(WaitFor([&] { return player.Log().find(first_loaded) != std::string::npos; }, 30s)) << player.Log();
    ask_ok({{"cmd", "pause"}});
    ask_ok({{"cmd", "playlist-add"}, {"path", (dir.Path() / "second.mp4").string()}});
    std::optional<Box> start;
    ASSERT_TRUE(WaitFor([&] { return (start = WindowBox()).has_value(); }, 20s)) << "no player window";
    ASSERT_EQ(start->w, 1280);

    // The title bar: the menus at the left, the playlist's name in the middle,
    // the level switch and the window buttons at the right, all in the top rows.
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(WaitFor(
        [&] {
            return testsupport::GrabScreen(dir.Path(), screen) &&
                   BrightPixelsInWindow(screen, *start, 580, 0, 700, 22) > 20;
        },
        20s))
        << "no title in the bar\n"
        << player.Log();
    EXPECT_GT(BrightPixelsInWindow(screen, *start, 0, 0, 120, 22), 40) << "no menus";
    EXPECT_GT(BrightPixelsInWindow(screen, *start, 1235, 0, 1265, 22), 10) << "no close button";
    EXPECT_GT(BrightPixelsInWindow(screen, *start, 895, 0, 1075, 22), 10) << "no level switch";
    EXPECT_EQ(BrightPixelsInWindow(screen, *start, 700, 0, 880, 22), 0) << "the bar's empty middle is not empty";

    // The header's Save button writes the open playlist's file, now with both
    // rows. Pressed again while the file lacks the added row: on a busy machine
    // the first press can come before the row is in the list.
    EXPECT_TRUE(WaitFor(
        [&] {
            if (ReadAll(playlist).find("second.mp4") != std::string::npos) return true;
            testsupport::HoverAndClickCorners(player, testsupport::SettledRect(player, SaveButtonRect));
            std::this_thread::sleep_for(1s);
            return ReadAll(playlist).find("second.mp4") != std::string::npos;
        },
        30s))
        << ReadAll(playlist) << "\n"
        << player.Log();

    // The bottom-right corner makes the window smaller; the title bar moves it.
    const auto resized = [&] {
        const auto box = WindowBox();
        return box && box->w == 1080 && box->h == 620 && box->x == start->x && box->y == start->y;
    };
    const int right = start->x + start->w, bottom = start->y + start->h;
    Drag(player, right - 3, bottom - 3, right - 203, bottom - 103, resized);
    EXPECT_TRUE(WaitFor(resized, 20s)) << "the corner drag did not resize the window";
    const auto moved = [&] {
        const auto box = WindowBox();
        return box && box->x == start->x + 60 && box->y == start->y + 40 && box->w == 1080;
    };
    Drag(player, start->x + 600, start->y + kTitleBarY, start->x + 660, start->y + kTitleBarY + 40, moved);
    EXPECT_TRUE(WaitFor(moved, 20s)) << "the title drag did not move the window";

    // The close button, where the narrower window now draws it, ends the player cleanly.
    const json close = WaitFor(
                           [&] {
                               const json status = testsupport::AskOk(player, {{"cmd", "status"}});
                               return status["window"]["size"] == json::array({1080, 620});
                           },
                           20s)
                           ? testsupport::SettledRect(player, CloseButtonRect)
                           : json();
    ASSERT_TRUE(close.is_array()) << "the close button is not drawn";
    EXPECT_LT(close[2].get<double>(), 1081.0) << close.dump();
    ASSERT_TRUE(testsupport::HoverAndClickCorners(player, close));
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    const std::string log = player.Log();
    EXPECT_NE(log.find("[Window] close button pressed"), std::string::npos) << log;
    EXPECT_NE(log.find("[Close] the process ends"), std::string::npos) << log;
}

// Full screen from the View menu: no title bar, the viewer over the whole
// window, the media panel and the timeline away until the pointer rests at
// the left or the bottom edge.
TEST_F(WindowChromeEndToEnd, FullScreenHidesTheBarAndThePanelUntilThePointerCallsIt) {
    // A flat blue clip of the screen's shape: in full screen it covers the
    // whole window, so where it shows, no panel is drawn.
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=0x2040C0:s=320x180:r=24:d=2", "-c:v", "libx264", "-pix_fmt", "yuv444p",
                                       (dir.Path() / "blue.mp4").string()}),
              0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {(dir.Path() / "blue.mp4").string(), "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "pause"}}, 20s).has_value());
    testsupport::Rgb8Picture screen;
    const auto grab = [&] { return testsupport::GrabScreen(dir.Path(), screen); };
    // Where the window lies on the display, as the player reports it: full
    // screen takes the whole display, wherever the window was before.
    Box window;
    const auto read_window = [&] {
        const json state = testsupport::AskOk(player, {{"cmd", "status"}})["window"];
        window = {state["pos"][0].get<int>(), state["pos"][1].get<int>(), state["size"][0].get<int>(),
                  state["size"][1].get<int>()};
        return state;
    };
    const auto pointer_to = [&](int x, int y) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window.x + x), std::to_string(window.y + y)});
    };
    const auto middle = [&] { pointer_to(window.w / 2, window.h / 2); };
    // The panel's column, left of where the picture starts in the window.
    const auto column_is_picture = [&] {
        const int top = window.y + window.h / 2 - 60;
        return PixelsNear(screen, window.x + 60, top, window.x + 240, top + 120, 0x20, 0x40, 0xC0) > 180 * 120 * 9 / 10;
    };
    // The timeline's rows along the bottom of the window.
    const auto bottom_is_picture = [&] {
        const int bottom = window.y + window.h;
        return PixelsNear(screen, window.x + 300, bottom - 160, window.x + 1200, bottom - 20, 0x20, 0x40, 0xC0) >
               900 * 140 * 9 / 10;
    };
    const auto bar_is_drawn = [&] { return BrightPixelsInWindow(screen, window, 0, 0, 120, 22) > 40; };
    read_window();
    ASSERT_TRUE(WaitFor([&] { return grab() && bar_is_drawn(); }, 20s)) << player.Log();
    EXPECT_FALSE(column_is_picture()) << "the media panel is not in its column";

    // The item is clicked where the open menu reports it, so entries added
    // above it do not move the click onto another one.
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"View", "Fullscreen"})) << "the View menu did not open";
    // Full screen shows every panel for a moment; a side panel then stays
    // while the pointer is near its edge, so the pointer goes to the middle
    // once the item has seen the release.
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(WaitFor([&] { return read_window().value("fullscreen", false); }, 20s)) << "full screen is not on";
    middle();
    EXPECT_TRUE(WaitFor(
        [&] {
            read_window();
            return grab() && column_is_picture() && bottom_is_picture() &&
                   BrightPixelsInWindow(screen, window, 0, 0, 120, 22) == 0;
        },
        20s))
        << "full screen still shows the title bar, the panel or the timeline\n"
        << player.Log();

    // The pointer resting at an edge, nudged so the player sees it move.
    const auto rest_pointer_until = [&](int x, int y, const std::function<bool()>& reached) {
        pointer_to(x, y);
        return WaitFor(
            [&] {
                testsupport::RunProgram({"xdotool", "mousemove_relative", "--", "0", "1"});
                return grab() && reached();
            },
            20s);
    };
    // The pointer at the left edge calls the panel; away from it, the panel goes.
    EXPECT_TRUE(rest_pointer_until(2, window.h / 2, [&] { return !column_is_picture(); }))
        << "the panel did not slide in";
    middle();
    EXPECT_TRUE(WaitFor([&] { return grab() && column_is_picture(); }, 20s)) << "the panel did not slide out";

    // The pointer at the bottom edge calls the timeline; it stays while the
    // pointer is over it, so its full-screen button can be reached.
    // Called at the bottom edge, the timeline is all in once its top rows hide the picture.
    const auto call_timeline = [&] {
        return rest_pointer_until(window.w / 2, window.h - 5, [&] {
            const int bottom = window.y + window.h;
            return PixelsNear(screen, window.x + 300, bottom - 208, window.x + 1200, bottom - 190, 0x20, 0x40, 0xC0) <
                   900;
        });
    };
    EXPECT_TRUE(call_timeline()) << "the timeline did not slide in\n" << player.Log();
    middle();
    EXPECT_TRUE(WaitFor([&] { return grab() && bottom_is_picture(); }, 20s)) << "the timeline did not slide out";
    ASSERT_TRUE(call_timeline()) << "the timeline did not come back";

    // Leaving full screen brings the bar, the panel and the timeline back.
    const json button = testsupport::SettledRect(player, [](json& status) {
        return status.value("/timeline_ui/toolbar/items/fullscreen"_json_pointer, json());
    });
    ASSERT_TRUE(testsupport::HoverAndClickCorners(player, button)) << "the toolbar's full-screen button is not drawn";
    EXPECT_TRUE(WaitFor(
        [&] {
            read_window();
            return grab() && !column_is_picture() && !bottom_is_picture() && bar_is_drawn();
        },
        20s))
        << "the title bar, the panel or the timeline did not come back";
    ASSERT_TRUE(player.Ask({{"cmd", "quit"}}, 20s).has_value());
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// "--fullscreen-test" toggles full screen during playback and closes the player.
// In a remote desktop session full screen goes through the compositor, and no
// list of programs is taken.
TEST_F(WindowChromeEndToEnd, FullScreenInARemoteSessionIsPresentedThroughTheCompositor) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, {"XRDP_SESSION=1"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "set-fullscreen"}, {"value", true}});
    json present;
    EXPECT_TRUE(WaitFor(
        [&] {
            present = testsupport::AskOk(player, {{"cmd", "status"}})["window"]["present_through_dwm"];
            return present.value("reason", "") == "remote_session";
        },
        20s))
        << present.dump();
    EXPECT_TRUE(present.value("on", false));
    EXPECT_NE(player.Log().find("[Fullscreen] presented through DWM: remote_session"), std::string::npos);
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The user's "present through the compositor" setting alone takes full screen
// through it: the window is one pixel taller than the monitor, so the display
// never hands the player the screen exclusively, and the report names the setting.
TEST_F(WindowChromeEndToEnd, ThePresentThroughCompositorSettingMakesFullScreenOnePixelLarger) {
    const auto player = testsupport::StartPlayerWithSettings(dir.Path(), {{"present_through_dwm", true}});
    ASSERT_NE(player, nullptr);
    testsupport::AskOk(*player, {{"cmd", "set-fullscreen"}, {"value", true}});
    json window;
    const auto one_pixel_taller = [&] {
        window = testsupport::AskOk(*player, {{"cmd", "status"}})["window"];
        const json& monitor = window["fullscreen_monitor"];
        return window.value("fullscreen", false) && monitor.is_object() &&
               window["size"] == json{monitor["rect"][2], monitor["rect"][3].get<int>() + 1};
    };
    EXPECT_TRUE(WaitFor(one_pixel_taller, 20s)) << window.dump();
    EXPECT_TRUE(window["present_through_dwm"].value("on", false)) << window.dump();
    EXPECT_EQ(window["present_through_dwm"].value("reason", ""), "setting") << window.dump();
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

TEST_F(WindowChromeEndToEnd, FullScreenTestHookTogglesAndCloses) {
    ASSERT_TRUE(MakeMovie(dir.Path() / "clip.mp4"));
    PlayerProcess player(dir.Path(), {(dir.Path() / "clip.mp4").string(), "--fullscreen-test"});
    // 250 drawn frames: slow on a busy machine with software OpenGL.
    ASSERT_EQ(player.WaitForExit(300s), std::optional<int>(0)) << player.Log();
    const std::string log = player.Log();
    const size_t on = log.find("[TestFullscreen] Toggled Fullscreen ON OK! (IsFullscreen=1)");
    const size_t off = log.find("[TestFullscreen] Toggled Fullscreen OFF OK! (IsFullscreen=0)");
    const size_t passed = log.find("[TestFullscreen] Real video fullscreen toggle test PASSED cleanly!");
    ASSERT_NE(on, std::string::npos) << log;
    ASSERT_NE(off, std::string::npos) << log;
    ASSERT_NE(passed, std::string::npos) << log;
    EXPECT_LT(on, off);
    EXPECT_LT(off, passed);
    EXPECT_NE(log.find("[Close] the process ends", passed), std::string::npos) << log;
}

}  // namespace
