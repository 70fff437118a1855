// A click on a control that acts on the release shows its result within two
// display frames of an idle player: the About window's Close button, the
// view switch and a row of its menu, the appearance button and a theme in
// its popover. Before each click the player is let fall asleep; after it
// nothing but the screen is read until the result shows, since an automation
// answer would itself wake the loop and hide a late frame. The player's own
// record of the release then says how long the result took. A click followed
// at once by a move acts where it was made, however slow the frame. The menu
// bar answers a press let go at once, and one move from title to title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr double kOneFrameMs = 1000.0 / 60.0;

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

std::string RedrawState(PlayerProcess& player) { return Status(player)["redraw"].value("state", ""); }

// The pointer to (x, y) of the window, wherever the window lies on the display.
void PointerTo(PlayerProcess& player, int x, int y) {
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(corner.x + x), std::to_string(corner.y + y)});
    testsupport::WaitForDrawnFrames(player, 2);
}

// Where the bar draws the Help title and its About entry, on the display:
// learnt by opening the menu once, so that the quick presses after it name
// their places ahead, with no status asked between the press and the click.
struct HelpPlaces {
    int title_x = 0, title_y = 0, about_x = 0, about_y = 0;
};

std::optional<HelpPlaces> LearnHelpPlaces(PlayerProcess& player) {
    const auto title = testsupport::CentreOnDisplay(
        player, testsupport::SettledRect(player, [](json& s) { return testsupport::MenuBarItemRect(s, "Help"); }));
    if (!title) return std::nullopt;
    testsupport::HoverAndClick(player, title->first, title->second);
    const auto about = testsupport::CentreOnDisplay(
        player, testsupport::SettledRect(player, [](json& s) { return testsupport::MenuBarItemRect(s, "About..."); }));
    testsupport::RunProgram({"xdotool", "key", "Escape"});
    if (!about || !WaitFor([&] { return testsupport::MenuBarItemRect(Status(player), "About...").is_null(); }, 20s))
        return std::nullopt;
    return HelpPlaces{title->first, title->second, about->first, about->second};
}

void DisplayPointerTo(PlayerProcess& player, int x, int y) {
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    testsupport::WaitForDrawnFrames(player, 2);
}

// The centre of [x0, y0, x1, y1]; false when `rect` is not one.
bool CentreOf(const json& rect, int& x, int& y) {
    if (!rect.is_array() || rect.size() != 4) return false;
    x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    y = static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    return true;
}

bool ScreenChangedFrom(const std::filesystem::path& folder, const testsupport::Rgb8Picture& before) {
    testsupport::Rgb8Picture now;
    return testsupport::GrabScreen(folder, now) && now.pixels != before.pixels;
}

// Whether the screen now differs from `before` inside `box`, read from the
// X server alone (a status line would itself wake the loop for a frame).
bool ScreenChangedIn(const std::filesystem::path& folder, const testsupport::Rgb8Picture& before,
                     const testsupport::Box& box) {
    testsupport::Rgb8Picture now;
    if (!testsupport::GrabScreen(folder, now) || now.width != before.width || now.height != before.height) return false;
    for (int y = box.y; y < box.y + box.h && y < now.height; ++y) {
        const auto row = static_cast<std::size_t>(y * now.width) * 3;
        for (int x = box.x; x < box.x + box.w && x < now.width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            if (now.pixels[at] != before.pixels[at] || now.pixels[at + 1] != before.pixels[at + 1] ||
                now.pixels[at + 2] != before.pixels[at + 2])
                return true;
        }
    }
    return false;
}

// Presses the left button and lets go as soon as the screen shows the press.
bool QuickPress(const std::filesystem::path& folder) {
    testsupport::Rgb8Picture before;
    if (!testsupport::GrabScreen(folder, before)) return false;
    if (testsupport::RunProgram({"xdotool", "mousedown", "1"}) != 0) return false;
    const bool shown = WaitFor([&] { return ScreenChangedFrom(folder, before); }, 10s);
    return testsupport::RunProgram({"xdotool", "mouseup", "1"}) == 0 && shown;
}

struct ClickCase {
    const char* what;
    std::function<json(const json& status)> control;  // its rectangle in a status answer
    std::function<bool(const json& status)> done;     // the click's result, as the status reads it
    bool close_after = false;                         // Escape closes what it opened
};

class ClickToDrawnEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    }

    // Hovers the control, waits for the loop to fall asleep, clicks, and
    // waits for the screen alone to change; then reads the release's record.
    void ClickAndCheck(PlayerProcess& player, const ClickCase& c) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        json status;
        // A window that just opened may still take its place over its first
        // frames: the control is read once it holds still.
        const json control = testsupport::SettledRect(player, [&](json& s) { return c.control(status = s); });
        ASSERT_TRUE(CentreOf(control, x, y)) << status.dump();
        PointerTo(player, x, y);
        ASSERT_TRUE(WaitFor([&] { return RedrawState(player) == "asleep"; }, 20s));
        testsupport::Rgb8Picture before;
        ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), before));
        testsupport::RunProgram({"xdotool", "click", "1"});
        ASSERT_TRUE(WaitFor([&] { return ScreenChangedFrom(dir_.Path(), before); }, 10s))
            << "clicked at " << x << "," << y << " on " << c.control(status = Status(player)).dump() << "\n"
            << status["redraw"]["pointer_input"].dump();
        // The press's own look may change the screen first: wait for the
        // result and for the record of the frame that drew it.
        const auto drawn = [&] {
            status = Status(player);
            const json& clicks = status["redraw"]["clicks"];
            return c.done(status) && !clicks.empty() && clicks.back()["drawn_frame"].is_number();
        };
        ASSERT_TRUE(WaitFor(drawn, 10s)) << status.dump();
        const json last = status["redraw"]["clicks"].back();
        // Drawn on the frame after the one whose control acted, and the loop did
        // not wait for an event or its safety wake in between. How long those
        // two frames take on a loaded machine is the benchmark's business.
        EXPECT_EQ(last["drawn_frame"].get<int64_t>(), last["read_frame"].get<int64_t>() + 1) << last.dump();
        EXPECT_LT(last["slept_ms"].get<double>(), kOneFrameMs) << last.dump();
    }

    // The player on a short clip, its first picture shown and paused.
    void StartPausedPlayer(const std::vector<std::string>& environment = {}) {
        const std::filesystem::path clip = dir_.Path() / "clip.mp4";
        ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_.emplace(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port), clip.string()},
                        environment);
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        ASSERT_TRUE(WaitFor([&] { return Status(*player_)["counts"].value("video_a", 0) > 0; }, 30s));
        AskOk(*player_, {{"cmd", "pause"}});
    }

    testsupport::TempDir dir_;
    std::optional<PlayerProcess> player_;
};

TEST_F(ClickToDrawnEndToEnd, ReleaseActingControlsShowTheirResultWithinTwoFrames) {
    ASSERT_NO_FATAL_FAILURE(StartPausedPlayer());
    PlayerProcess& player = *player_;

    const auto about = [](const json& s) { return s["windows"]["about"]; };
    const auto view = [](const json& s) { return s["view"]["control"]; };
    const auto appearance = [](const json& s) { return s["view_control"]; };
    const std::string theme = Status(player).value("theme", "");
    const ClickCase cases[] = {
        {"the appearance button", [&](const json& s) { return appearance(s)["rect"]; },
         [&](const json& s) { return appearance(s)["popover"].is_object(); }},
        {"a theme in the appearance popover",
         [&](const json& s) {
             const json themes = appearance(s)["popover"]["themes"];
             for (const json& row : themes)
                 if (!row.value("ticked", true)) return row["rect"];
             return json(nullptr);
         },
         [&](const json& s) { return s.value("theme", "") != theme; }, true},
        {"the view switch", [&](const json& s) { return view(s)["rect"]; },
         [&](const json& s) { return view(s).value("menu_open", false); }, true},
    };
    for (const ClickCase& c : cases) {
        ClickAndCheck(player, c);
        if (!c.close_after) continue;
        testsupport::RunProgram({"xdotool", "key", "Escape"});
        ASSERT_TRUE(WaitFor(
            [&] {
                const json s = Status(player);
                return !view(s).value("menu_open", false) && !appearance(s)["popover"].is_object();
            },
            20s));
    }

    // Help › About opens on the menu's press; its Close acts on the release.
    const std::optional<HelpPlaces> help = LearnHelpPlaces(player);
    ASSERT_TRUE(help) << "the Help menu or its About entry is not drawn";
    testsupport::RunProgram(
        {"xdotool", "mousemove", std::to_string(help->title_x), std::to_string(help->title_y), "click", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    DisplayPointerTo(player, help->about_x, help->about_y);
    testsupport::RunProgram({"xdotool", "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return about(Status(player)).value("open", false); }, 20s));
    ClickAndCheck(player, {"the About window's Close button", [&](const json& s) { return about(s)["close"]; },
                           [&](const json& s) { return !about(s).value("open", false); }});

    // A move, the wheel and a button each wake the sleeping loop into its
    // keep-drawing hold, as a key does (over the title bar's empty middle,
    // where none of them does anything else; the pointer rests there after the first).
    const auto middle = testsupport::MenuBarEmptyMiddle(player);
    ASSERT_TRUE(middle.has_value()) << "no menu bar drawn";
    const std::string middle_x = std::to_string(middle->first), middle_y = std::to_string(middle->second);
    for (const std::vector<std::string>& input : {std::vector<std::string>{"mousemove", middle_x, middle_y},
                                                  {"mousemove", middle_x, middle_y, "click", "5"},
                                                  {"mousemove", middle_x, middle_y, "click", "1"}}) {
        SCOPED_TRACE(input[0] + " " + input.back());
        ASSERT_TRUE(WaitFor([&] { return RedrawState(player) == "asleep"; }, 20s));
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), input.begin(), input.end());
        testsupport::RunProgram(command);
        EXPECT_TRUE(WaitFor([&] { return RedrawState(player) == "animating"; }, 5s));
    }

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The menu bar at a hand's quick pace: a press on a title let go as soon as
// its menu shows, the pointer on an item a moment later, a click there. And
// with a menu open, one move onto another title opens that menu, with no
// further input and nothing but the screen read until it shows.
TEST_F(ClickToDrawnEndToEnd, MenusAnswerAQuickPressReleaseAndOneMove) {
    ASSERT_NO_FATAL_FAILURE(StartPausedPlayer());
    PlayerProcess& player = *player_;
    const auto about_open = [&] { return Status(player)["windows"]["about"].value("open", false); };
    const std::optional<HelpPlaces> help = LearnHelpPlaces(player);
    ASSERT_TRUE(help) << "the Help menu or its About entry is not drawn";

    // The pause between the release and the move: a hand's, and none (the
    // release and the move reach the player together).
    for (const char* pause : {"0.3", "0"}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string("pause ") + pause + ", round " + std::to_string(round));
            DisplayPointerTo(player, help->title_x, help->title_y);
            ASSERT_TRUE(WaitFor([&] { return RedrawState(player) == "asleep"; }, 20s));
            ASSERT_TRUE(QuickPress(dir_.Path()));
            // The hand's own pace, kept by xdotool so that no answer wakes the loop in between.
            testsupport::RunProgram({"xdotool", "sleep", pause, "mousemove", std::to_string(help->about_x),
                                     std::to_string(help->about_y), "sleep", "0.3", "click", "1"});
            EXPECT_TRUE(WaitFor(about_open, 10s)) << "About did not open; the pointer as the player took it:\n"
                                                  << Status(player)["redraw"]["pointer_input"].dump(1);
            testsupport::RunProgram({"xdotool", "key", "Escape"});
            ASSERT_TRUE(WaitFor([&] { return !about_open(); }, 20s));
        }
    }

    int view_x = 0, view_y = 0;
    const json view_title = Status(player)["timeline_ui"]["view_menu"]["header"];
    ASSERT_TRUE(CentreOf(view_title, view_x, view_y)) << view_title.dump();
    const int below_title = static_cast<int>(view_title[3].get<double>()) + 12;
    const auto view_menu_open = [&] { return Status(player)["timeline_ui"]["view_menu"]["paint_bar"].is_array(); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("title to title, round " + std::to_string(round));
        DisplayPointerTo(player, help->title_x, help->title_y);
        ASSERT_TRUE(QuickPress(dir_.Path()));
        ASSERT_TRUE(WaitFor([&] { return Status(player)["release_notes"]["menu_item"].is_array(); }, 10s));
        ASSERT_TRUE(WaitFor([&] { return RedrawState(player) == "asleep"; }, 20s));
        testsupport::Rgb8Picture before;
        ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), before));
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
        testsupport::RunProgram(
            {"xdotool", "mousemove", std::to_string(corner.x + view_x), std::to_string(corner.y + view_y)});
        // Below the View title, left of where the Help menu hung: only the View menu draws there.
        const testsupport::Box below_view = corner.Of({view_x, below_title, 150, 200});
        EXPECT_TRUE(WaitFor([&] { return ScreenChangedIn(dir_.Path(), before, below_view); }, 10s))
            << "the View menu did not show after one move; the pointer as the player took it:\n"
            << Status(player)["redraw"]["pointer_input"].dump(1);
        EXPECT_TRUE(view_menu_open());
        testsupport::RunProgram({"xdotool", "key", "Escape"});
        ASSERT_TRUE(WaitFor([&] { return !view_menu_open(); }, 20s));
    }

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A hand that clicks and moves on at once: on a slow frame (two drawing
// threads, as on a two-core machine) the press, the release and the move
// reach the player together, and each tab clicked so must open all the same.
TEST_F(ClickToDrawnEndToEnd, AClickFollowedAtOnceByAMoveActsWhereItWasMade) {
    ASSERT_NO_FATAL_FAILURE(StartPausedPlayer({"LP_NUM_THREADS=2"}));
    PlayerProcess& player = *player_;

    int notes_x = 0, notes_y = 0, playlist_x = 0, playlist_y = 0;
    json tab, playlist;
    ASSERT_TRUE(
        WaitFor([&] { return CentreOf(tab = Status(player)["review_notes_ui"]["tab"], notes_x, notes_y); }, 20s))
        << tab.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            return CentreOf(playlist = testsupport::PanelTabRect(player, "Media & Session", "Playlist"), playlist_x,
                            playlist_y);
        },
        20s))
        << playlist.dump();
    const auto notes_shown = [&] { return Status(player)["review_notes_ui"].value("shown", false); };
    const auto bar_middle = testsupport::MenuBarEmptyMiddle(player);
    ASSERT_TRUE(bar_middle.has_value()) << "no menu bar drawn";
    for (int round = 0; round < 3; ++round) {
        for (const bool to_notes : {true, false}) {
            SCOPED_TRACE("round " + std::to_string(round) + (to_notes ? ", Review Notes" : ", Playlist"));
            PointerTo(player, to_notes ? notes_x : playlist_x, to_notes ? notes_y : playlist_y);
            ASSERT_TRUE(WaitFor([&] { return RedrawState(player) == "asleep"; }, 20s));
            testsupport::RunProgram({"xdotool", "click", "1", "mousemove", std::to_string(bar_middle->first),
                                     std::to_string(bar_middle->second)});
            EXPECT_TRUE(WaitFor([&] { return notes_shown() == to_notes; }, 10s));
        }
    }

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
