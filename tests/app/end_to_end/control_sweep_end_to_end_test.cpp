// The player's controls pressed as a person presses them, in the running
// player with a clip on screen: each drag mode dragged over the picture and
// its grade read back (and seen on screen), the level's key, and the A/B
// menu of the timeline toolbar before and after compare is on.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

class ControlSweepEndToEnd : public testsupport::SuitePlayerTest<ControlSweepEndToEnd> {
protected:
    static void SetUpTestSuite() {
        SuitePlayerTest::SetUpTestSuite();
        if (player_ == nullptr) return;
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) {
            TearDownTestSuite();
            return;
        }
        const std::filesystem::path clip = Dir() / "grey.mp4";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=0x606060:s=320x240:r=24", "-frames:v", "48", "-pix_fmt", "yuv420p",
                                           clip.string()}),
                  0);
        FillTheScreen();
        AskOk(*player_, {{"cmd", "open"}, {"path", clip.string()}});
        AskOk(*player_, {{"cmd", "pause"}});
        ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s)) << player_->Log();
    }

    void SetUp() override {
        SuitePlayerTest::SetUp();
        if (IsSkipped()) return;
        // The keys go to the window under the pointer: the test display has no window manager.
        RestPointerAt(place_.At(0.5, 0.5));
    }

    static void RestPointerAt(std::array<int, 2> at) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(at[0]), std::to_string(at[1])});
        testsupport::WaitForDrawnFrames(*player_, 2);
    }

    // The mean of the three channels over the middle of the picture on screen.
    static double PictureBrightness() {
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(Dir(), screen)) return -1.0;
        const auto from = place_.At(0.3, 0.3), to = place_.At(0.7, 0.7);
        double sum = 0.0;
        int64_t count = 0;
        for (int y = std::max(from[1], 0); y < std::min(to[1], screen.height); ++y)
            for (int x = std::max(from[0], 0); x < std::min(to[0], screen.width); ++x) {
                const size_t at =
                    (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) * 3;
                sum += screen.pixels[at] + screen.pixels[at + 1] + screen.pixels[at + 2];
                count += 3;
            }
        return count > 0 ? sum / static_cast<double>(count) : -1.0;
    }

    inline static testsupport::PicturePlace place_;
};

// How a drag mode's change shows on a flat mid-grey picture.
enum class SeenAs { Brighter, Changed, NotOnFlatGrey };

struct DragModeCase {
    const char* key;     // the primary chord, as xdotool names it
    const char* member;  // its value in "status" › "color" › "grade"
    const char* banner;  // the info line's reminder while the mode is on
    double step;         // the value's change per pixel dragged right
    SeenAs seen;
};

// Every drag mode the keys bind: on with its key, a drag right over the
// picture changes its grade value (and never the frame: the drag is not a
// scrub), the picture shows it, and the key again ends the mode.
TEST_F(ControlSweepEndToEnd, EachDragModeKeyDragsItsGradeValueOverThePicture) {
    const DragModeCase cases[] = {
        {"e", "exposure", "EXPOSURE MODE ACTIVE [Drag L/R]", 0.05, SeenAs::Brighter},
        {"y", "gamma", "GAMMA MODE ACTIVE [Drag L/R]", 0.02, SeenAs::Changed},
        // Contrast turns about the mid grey, so the flat picture hardly moves.
        {"shift+k", "contrast", "CONTRAST MODE ACTIVE [Drag L/R]", 0.01, SeenAs::NotOnFlatGrey},
        {"shift+b", "brightness", "BRIGHTNESS MODE ACTIVE [Drag L/R]", 0.005, SeenAs::Brighter},
    };
    const auto grade = [](const char* member) {
        return Status().value("/color/grade"_json_pointer, json::object()).value(member, -100.0);
    };
    const auto banner = [] { return Status().value("/viewport/info_line_state/banner"_json_pointer, std::string()); };
    for (const DragModeCase& c : cases) {
        SCOPED_TRACE(c.key);
        const double before = grade(c.member);
        const int32_t frame = Status().value("/playback/currentFrame"_json_pointer, -1);
        const double shown_before = PictureBrightness();
        ASSERT_TRUE(testsupport::PressChord(*player_, c.key));
        ASSERT_TRUE(WaitFor([&] { return banner() == c.banner; }, 20s)) << "banner: " << banner();

        const auto start = place_.At(0.3, 0.5);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(start[0]), std::to_string(start[1])});
        testsupport::WaitForDrawnFrames(*player_, 2);
        testsupport::RunProgram({"xdotool", "mousedown", "1"});
        testsupport::WaitForDrawnFrames(*player_, 2);
        constexpr int kSteps = 4, kStepPixels = 10;
        for (int step = 1; step <= kSteps; ++step) {
            testsupport::RunProgram(
                {"xdotool", "mousemove", std::to_string(start[0] + step * kStepPixels), std::to_string(start[1])});
            testsupport::WaitForDrawnFrames(*player_, 2);
        }
        testsupport::RunProgram({"xdotool", "mouseup", "1"});
        testsupport::WaitForDrawnFrames(*player_, 2);
        // The first pixels of a press may go to the drag threshold, never more than the drag.
        const double most = c.step * kSteps * kStepPixels;
        EXPECT_TRUE(WaitFor([&] { return grade(c.member) - before > most / 4; }, 20s))
            << c.member << " " << before << " -> " << grade(c.member);
        EXPECT_LE(grade(c.member) - before, most + 1e-3);
        EXPECT_EQ(Status().value("/playback/currentFrame"_json_pointer, -2), frame) << "a grade drag is no scrub";
        if (c.seen != SeenAs::NotOnFlatGrey) {
            double shown = shown_before;
            EXPECT_TRUE(WaitFor(
                [&] {
                    shown = PictureBrightness();
                    return c.seen == SeenAs::Brighter ? shown > shown_before + 4 : std::abs(shown - shown_before) > 4;
                },
                20s))
                << "the picture did not show the " << c.member << " drag: " << shown_before << " -> " << shown;
        }

        RestPointerAt(place_.At(0.5, 0.5));
        ASSERT_TRUE(testsupport::PressChord(*player_, c.key));
        EXPECT_TRUE(WaitFor([&] { return banner().empty(); }, 20s)) << "the key again ends the mode: " << banner();
        // Reset All Grading (Shift+Home) puts the picture back for the next mode.
        ASSERT_TRUE(testsupport::PressChord(*player_, "shift+Home"));
        EXPECT_TRUE(WaitFor([&] { return std::abs(grade(c.member) - before) < 1e-4; }, 20s))
            << "Reset All Grading left " << c.member << " at " << grade(c.member);
    }
}

// A press on the wipe's line belongs to the wipe, a drag mode on or not: the
// drag moves the line over the picture and leaves the grade as it was.
TEST_F(ControlSweepEndToEnd, ADragModeLeavesADragOfTheWipeLineToTheWipe) {
    const std::filesystem::path other = Dir() / "grey_wipe_b.mp4";
    std::filesystem::copy_file(Dir() / "grey.mp4", other, std::filesystem::copy_options::overwrite_existing);
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", other.string()}});
    ASSERT_TRUE(WaitFor([&] { return Status()["track_b"].value("path", "") == other.string(); }, 30s));
    if (!Status().value("/playback/ab_mode"_json_pointer, false)) AskOk(*player_, {{"cmd", "toggle-ab"}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    json wipe;
    ASSERT_TRUE(WaitFor([&] { return (wipe = Status()["wipe"]).is_object() && wipe["line"].is_array(); }, 30s))
        << wipe.dump();
    const auto exposure = [] { return Status().value("/color/grade/exposure"_json_pointer, -100.0); };
    const double exposure_before = exposure();
    const double swipe_before = wipe.value("swipe", 0.0);
    ASSERT_TRUE(testsupport::PressChord(*player_, "e"));
    ASSERT_TRUE(
        WaitFor([&] { return !Status().value("/viewport/info_line_state/banner"_json_pointer, "").empty(); }, 20s));

    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const json& line = wipe["line"];
    const int x =
        window->x + static_cast<int>(line[0].get<double>() + (line[2].get<double>() - line[0].get<double>()) * 0.5) + 4;
    const int y =
        window->y + static_cast<int>(line[1].get<double>() + (line[3].get<double>() - line[1].get<double>()) * 0.3);
    RestPointerAt({x, y});
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    const auto hit = [] { return Status().value("/viewport/hit"_json_pointer, json::object()); };
    EXPECT_TRUE(WaitFor([&] { return hit().value("press_kind", "") == "wipe_line"; }, 20s)) << hit().dump();
    for (int step = 1; step <= 4; ++step) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x + step * 10), std::to_string(y)});
        testsupport::WaitForDrawnFrames(*player_, 2);
    }
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return Status()["wipe"].value("swipe", 0.0) > swipe_before + 0.01; }, 20s))
        << Status()["wipe"].dump();
    EXPECT_EQ(exposure(), exposure_before) << "the wipe's drag went to the exposure too";

    RestPointerAt(place_.At(0.5, 0.5));
    ASSERT_TRUE(testsupport::PressChord(*player_, "e"));
    ASSERT_TRUE(testsupport::PressChord(*player_, "shift+Home"));
    AskOk(*player_, {{"cmd", "clear-track-b"}});
    ASSERT_TRUE(WaitFor([&] { return !Status().value("/playback/ab_mode"_json_pointer, true); }, 20s));
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

// A key whose effect a "status" member shows, and the key that puts it back.
struct KeyCase {
    const char* command;  // the command table's name
    const char* key;      // its primary chord, as xdotool names it
    const char* member;   // the "status" member it changes (a JSON pointer)
    json pressed;         // the member once the key is pressed
    const char* back;     // the key that puts the member back
};

// The keys of the command table with an effect "status" reports, each pressed
// as a person does and undone by its own key or its partner. The clip is a
// paused still grey, so each row starts from frame 0 with nothing set.
TEST_F(ControlSweepEndToEnd, KeysChangeWhatStatusShowsAndTheirPartnersPutItBack) {
    const KeyCase cases[] = {
        {"Flip Horizontal", "x", "/viewport/flip_h", true, "x"},
        {"Flip Vertical", "shift+x", "/viewport/flip_v", true, "shift+x"},
        {"Channel: Red", "r", "/color/channel", "R", "c"},
        {"Channel: Green", "g", "/color/channel", "G", "c"},
        {"Channel: Blue", "b", "/color/channel", "B", "c"},
        {"Channel: Alpha", "a", "/color/channel", "A", "c"},
        {"Channel: Luminance (Rec. 709 Luma)", "shift+l", "/color/channel", "L", "c"},
        {"Next Frame", "Right", "/playback/currentFrame", 1, "Left"},
        // At the first frame "Set In Point" shows no change: the in point is already 0.
        {"Set Out Point", "bracketright", "/playback/out_point", 0, "backslash"},
        {"Zoom 1:1 (100%, Keeps the Pan)", "alt+1", "/viewport/zoom", 1.0, "f"},
        {"Zoom 1:2 (50%)", "alt+2", "/viewport/zoom", 0.5, "f"},
        {"Zoom 1:4 (25%)", "4", "/viewport/zoom", 0.25, "f"},
        {"Toggle Audio Mute", "m", "/audio/muted", true, "m"},
        {"Tool: Brush", "shift+w", "/paint_over/tool", 0, "Escape"},
        {"Tool: Text", "shift+y", "/paint_over/tool", 1, "Escape"},
        {"Tool: Arrow", "shift+r", "/paint_over/tool", 2, "Escape"},
        {"Tool: Shape", "shift+t", "/paint_over/tool", 3, "Escape"},
        {"Tool: Laser Pointer", "shift+u", "/paint_over/tool", 4, "Escape"},
        {"Toggle Eraser Tool", "shift+e", "/paint_over/tool", 5, "Escape"},
        {"Play/Pause", "space", "/playback/state", "playing", "space"},
        {"Toggle Essential / Complete", "ctrl+shift+e", "/ui_level", "essential", "ctrl+shift+e"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.command);
        const json::json_pointer member(c.member);
        const json before = Status().value(member, json());
        ASSERT_FALSE(before.is_null()) << c.member << " is not in the status answer";
        ASSERT_NE(before, c.pressed) << "the row must start elsewhere";
        RestPointerAt(place_.At(0.5, 0.5));
        ASSERT_TRUE(testsupport::PressChord(*player_, c.key));
        EXPECT_TRUE(WaitFor([&] { return Status().value(member, json()) == c.pressed; }, 20s))
            << c.key << ": " << c.member << " is " << Status().value(member, json());
        RestPointerAt(place_.At(0.5, 0.5));
        ASSERT_TRUE(testsupport::PressChord(*player_, c.back));
        EXPECT_TRUE(WaitFor([&] { return Status().value(member, json()) != c.pressed; }, 20s))
            << c.back << " left " << c.member << " at " << Status().value(member, json());
    }
    // Playing moved the playhead; the later cases start from the first frame.
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

// Escape ends a drag mode, as it puts down a tool.
TEST_F(ControlSweepEndToEnd, EscapeEndsADragMode) {
    const auto banner = [] { return Status().value("/viewport/info_line_state/banner"_json_pointer, std::string()); };
    ASSERT_TRUE(testsupport::PressChord(*player_, "e"));
    ASSERT_TRUE(WaitFor([&] { return !banner().empty(); }, 20s));
    ASSERT_TRUE(testsupport::TapKey(*player_, "Escape"));
    EXPECT_TRUE(WaitFor([&] { return banner().empty(); }, 20s)) << banner();
    EXPECT_FALSE(Status().value("/viewport/fullscreen"_json_pointer, false)) << "Escape was the drag mode's";
}

// The timeline toolbar's A/B menu is there only while comparing: with a clip
// on B (so W brings no file chooser), a right-click on A|B with compare off
// opens nothing, and once W turns compare on it opens the menu the guide
// names.
TEST_F(ControlSweepEndToEnd, TheAbMenuOpensOnARightClickOnceCompareIsOn) {
    const auto ab_button = [] { return Status().value("/timeline_ui/toolbar/items/ab"_json_pointer, json()); };
    const auto comparing = [] { return Status().value("/playback/ab_mode"_json_pointer, false); };
    const auto menu_shown = [](const json& button) {
        const int x = static_cast<int>(button[0].get<double>()), y = static_cast<int>(button[1].get<double>());
        const testsupport::Box around{std::max(x - 40, 0), std::max(y - 640, 0), 520, 700};
        return testsupport::FindWordOnScreen(Dir(), "Swipe", around).has_value();
    };
    const auto right_click_ab = [&] {
        json button;
        EXPECT_TRUE(WaitFor([&] { return (button = ab_button()).is_array(); }, 20s)) << Status()["timeline_ui"].dump();
        if (!button.is_array()) return button;
        const int x = static_cast<int>((button[0].get<double>() + button[2].get<double>()) / 2);
        const int y = static_cast<int>((button[1].get<double>() + button[3].get<double>()) / 2);
        RestPointerAt({x, y});
        testsupport::RunProgram({"xdotool", "click", "3"});
        testsupport::WaitForDrawnFrames(*player_, 3);
        return button;
    };
    const auto press_w = [&](bool on) {
        RestPointerAt(place_.At(0.5, 0.5));
        EXPECT_TRUE(testsupport::TapKey(*player_, "w"));
        EXPECT_TRUE(WaitFor([&] { return comparing() == on; }, 20s)) << "W should turn compare " << (on ? "on" : "off");
    };
    const std::filesystem::path other = Dir() / "grey_b.mp4";
    std::filesystem::copy_file(Dir() / "grey.mp4", other, std::filesystem::copy_options::overwrite_existing);
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", other.string()}});
    ASSERT_TRUE(WaitFor([&] { return Status()["track_b"].value("path", "") == other.string(); }, 30s));
    if (comparing()) press_w(false);  // the script's load comes with compare on
    ASSERT_FALSE(comparing());

    json button = right_click_ab();
    ASSERT_TRUE(button.is_array());
    EXPECT_FALSE(menu_shown(button)) << "no A/B menu while compare is off";
    press_w(true);
    button = right_click_ab();
    ASSERT_TRUE(button.is_array());
    EXPECT_TRUE(WaitFor([&] { return menu_shown(button); }, 20s)) << "the A/B menu with compare on";
    testsupport::KeepScreenGrab(Dir(), "control_sweep_ab_menu");

    ASSERT_TRUE(testsupport::TapKey(*player_, "Escape"));
    press_w(false);
    AskOk(*player_, {{"cmd", "clear-track-b"}});
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

// The skip keys with a second row: Page Down shows the next row, Page Up the
// one before. The second row is taken away again for the cases after this one.
TEST_F(ControlSweepEndToEnd, SkipKeysMoveBetweenTheRows) {
    const std::filesystem::path second = Dir() / "grey_second.mp4";
    std::filesystem::copy_file(Dir() / "grey.mp4", second, std::filesystem::copy_options::overwrite_existing);
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", second.string()}});
    const auto row = [] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1); };
    ASSERT_EQ(row(), 0);
    for (const auto& [key, shown] : {std::pair{"Next", 1}, {"Prior", 0}}) {
        SCOPED_TRACE(key);
        RestPointerAt(place_.At(0.5, 0.5));
        ASSERT_TRUE(testsupport::TapKey(*player_, key));
        EXPECT_TRUE(WaitFor([&] { return row() == shown; }, 30s)) << "row " << row();
    }
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "playlist-remove"}, {"index", 1}});
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

// Window › Essential and Window › Complete, as the menu bar offers them.
TEST_F(ControlSweepEndToEnd, TheWindowMenuSetsTheInterfaceLevel) {
    const auto level = [] { return Status().value("ui_level", std::string()); };
    for (const auto& [entry, shown] : {std::pair{"Essential", "essential"}, {"Complete", "complete"}}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(testsupport::ChooseWindowMenuEntry(*player_, entry));
        EXPECT_TRUE(WaitFor([&] { return level() == shown; }, 20s)) << level();
    }
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

// Ctrl+Shift+E, shown beside Window › Essential and in the level button's
// tooltip, swaps the interface level both ways.
TEST_F(ControlSweepEndToEnd, CtrlShiftESwapsTheInterfaceLevel) {
    const auto level = [] { return Status().value("ui_level", std::string()); };
    ASSERT_EQ(level(), "complete");
    ASSERT_TRUE(testsupport::PressChord(*player_, "ctrl+shift+e"));
    EXPECT_TRUE(WaitFor([&] { return level() == "essential"; }, 20s)) << level();
    RestPointerAt(place_.At(0.5, 0.5));
    ASSERT_TRUE(testsupport::PressChord(*player_, "ctrl+shift+e"));
    EXPECT_TRUE(WaitFor([&] { return level() == "complete"; }, 20s)) << level();
    // The level moved the picture; the cases after this one find it again.
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, place_, 4.0, 3.0, 60s));
}

}  // namespace
