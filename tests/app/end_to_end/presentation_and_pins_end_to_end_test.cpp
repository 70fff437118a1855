// Presentation mode and the panel pins in the running player under the test
// display: presentation mode (from the automation and from Shift+F11) puts
// the window in full screen with the title bar and the panels away and
// starts playback, Escape brings everything back; the pin buttons of the
// media panel and the timeline keep those panels in over the full-screen
// picture, are saved with the settings and hold again at the next start.
// The Window menu's "Media & Session" closes the panel whatever its pin, and
// its "Timeline" choice is saved and holds at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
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
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// The panels whose pin and copy-window squares the cases press.
constexpr const char* kMediaPanel = "Media & Session";
constexpr const char* kTimelinePanel = "Timeline & Version Board";
const std::array<int, 3> kBlue = {0x20, 0x40, 0xC0};  // the clip's colour on screen

// A press and release on a pin, each seen in frames of its own (a loaded
// machine draws slowly and would fold them into one frame); the pointer stays
// there until `done` holds, nudged so the player draws the frames that see
// the release under it.
bool ClickUntil(PlayerProcess& player, int x, int y, const std::function<bool()>& done) {
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    int nudge = 1;
    return WaitFor(
        [&] {
            testsupport::RunProgram({"xdotool", "mousemove_relative", "--", "0", std::to_string(nudge)});
            nudge = -nudge;
            return done();
        },
        20s);
}

// Pixels of the square [x0, x1) x [y0, y1) that pass `test` (red, green, blue).
int CountPixelsIn(const testsupport::Rgb8Picture& picture, const json& square,
                  const std::function<bool(int, int, int)>& test) {
    int count = 0;
    const int x0 = std::max(static_cast<int>(square[0].get<double>()), 0);
    const int y0 = std::max(static_cast<int>(square[1].get<double>()), 0);
    const int x1 = std::min(static_cast<int>(square[2].get<double>()), picture.width);
    const int y1 = std::min(static_cast<int>(square[3].get<double>()), picture.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (test(p[0], p[1], p[2])) ++count;
        }
    return count;
}

// The dark theme's icon glyphs are a light grey; its accent a light blue.
bool GlyphGrey(int r, int g, int b) { return r > 140 && g > 140 && b > 140 && b - r < 40; }
bool AccentBlue(int r, int, int b) { return b > 200 && b - r > 80; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PresentationAndPinsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
        // A flat blue clip of the screen's shape: in full screen it covers the
        // whole window, so where it shows, no panel is drawn.
        ASSERT_TRUE(testsupport::CopySharedSample(
            "presentation_blue.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x2040C0:s=320x180:r=24:d=2", "-c:v", "libx264",
                                       "-pix_fmt", "yuv444p", testsupport::kSampleOut}),
            dir_ / "blue.mp4"));
    }

    void Start() {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{(dir_ / "blue.mp4").string(), "--ipc-port", std::to_string(port)});
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        testsupport::AskOk(*player_, {{"cmd", "pause"}});
        // The pointer rests in the middle of the picture, away from every edge.
        RestInTheMiddle();
    }

    // Where the window lies on the display, as the player reports it: in full
    // screen the whole display, wherever the window was before.
    testsupport::Box Area() {
        const json window = player_->Ask({{"cmd", "status"}}, 20s).value_or(json()).value("window", json());
        if (!window.is_object() || !window["pos"].is_array() || !window["size"].is_array()) return area_;
        return {window["pos"][0].get<int>(), window["pos"][1].get<int>(), window["size"][0].get<int>(),
                window["size"][1].get<int>()};
    }

    // The pointer to (x, y) of the window.
    void PointerTo(int x, int y) {
        area_ = Area();
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(area_.x + x), std::to_string(area_.y + y)});
    }
    // The middle of the picture as the viewer places it: no panel, bar or
    // edge stands there while the panels are in their places or away.
    void RestInTheMiddle() {
        json picture;
        ASSERT_TRUE(WaitFor(
            [&] {
                picture = Viewport().value("picture_rect", json());
                return picture.is_array() && picture.size() == 4 && picture[2].get<double>() > 0.0 &&
                       picture[3].get<double>() > 0.0;
            },
            20s))
            << Viewport().dump();
        PointerTo(static_cast<int>(picture[0].get<double>() + picture[2].get<double>() / 2),
                  static_cast<int>(picture[1].get<double>() + picture[3].get<double>() / 2));
    }
    // The pointer at the window's bottom edge, halfway along it.
    void RestAtTheBottomEdge() {
        const testsupport::Box window = Area();
        PointerTo(window.w / 2, window.h - 5);
    }
    // The pointer on the viewer's edge at its `side` ("left", "right"), one
    // to two tab lengths above the tab that shows a hidden panel waits: near
    // the tab the edge is a handle that brings the panel at once, while here
    // it comes only after a rest, and never under a held press. False when
    // no such tab is drawn.
    bool RestAtEdge(const std::string& side) {
        for (const json& tab : Viewport().value("edge_tabs", json::array()))
            if (tab.value("side", "") == side) {
                const json& r = tab["rect"];
                const double length = r[3].get<double>() - r[1].get<double>();
                const auto at = testsupport::CentreOnDisplay(
                    *player_, json::array({r[0], r[1].get<double>() - 2 * length, r[2], r[1].get<double>() - length}));
                return at && testsupport::RunProgram(
                                 {"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second)}) == 0;
            }
        return false;
    }

    // The `square` ("pin" or "copy") of the panel `window`, in the window's
    // terms, once it holds still: where the title bar's buttons were drawn,
    // or a docked panel's own header row.
    json PanelSquare(const char* window, const char* square) {
        const char* pins = window == std::string(kMediaPanel) ? "media" : "timeline";
        return testsupport::SettledRect(*player_, [&](json& status) {
            const json drawn = status["panel_pins"][pins];
            if (drawn.is_object() && drawn[square].is_array()) return drawn[square];
            for (const json& panel : status.value("/density_ui/panels"_json_pointer, json::array()))
                if (panel.value("window", "") == window) return panel.value(square, json());
            return json();
        });
    }

    // ClickUntil on the panel's pin, where the panel reports it.
    bool ClickPinUntil(const char* window, const std::function<bool()>& done) {
        const auto at = testsupport::CentreOnDisplay(*player_, PanelSquare(window, "pin"));
        return at && ClickUntil(*player_, at->first, at->second, done);
    }

    void Quit() {
        testsupport::AskOk(*player_, {{"cmd", "quit"}});
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    json Viewport() {
        const json status = player_->Ask({{"cmd", "status"}}, 20s).value_or(json());
        return status.value("viewport", json::object());
    }

    // A grab of the display, and where the window lies on it then.
    bool Grab() {
        area_ = Area();
        return testsupport::GrabScreen(dir_.Path(), screen_);
    }
    // Pixels near the clip's blue in [x0, x1) x [y0, y1) of the window.
    int BlueIn(int x0, int y0, int x1, int y1) {
        return testsupport::CountPixelsNearIn(screen_, area_.x + x0, area_.y + y0, area_.x + x1, area_.y + y1, kBlue,
                                              24);
    }
    int Middle() const { return area_.h / 2; }
    // The media panel's column, left of where the picture starts in the window.
    bool ColumnIsPicture() { return BlueIn(60, Middle() - 60, 240, Middle() + 60) > 180 * 120 * 9 / 10; }
    // The timeline's rows along the bottom of the window.
    bool BottomIsPicture() { return BlueIn(300, area_.h - 160, 1200, area_.h - 20) > 900 * 140 * 9 / 10; }
    // The right end of the title bar, where the window buttons are: not the
    // blue picture (a pinned media panel's title may take the bar's left end
    // in full screen, and the picture's size line stands at its top right).
    bool TitleBarShown() { return BlueIn(area_.w - 120, 0, area_.w - 15, 22) < 105 * 22 / 2; }
    // The inspector's column at the right edge.
    bool RightColumnIsPicture() {
        return BlueIn(area_.w - 220, Middle() - 60, area_.w - 40, Middle() + 60) > 180 * 120 * 9 / 10;
    }
    // The "Media & Session" title, left of the panel's title buttons.
    bool MediaTitleShown() {
        return testsupport::CountBrightPixelsIn(screen_, area_.x + 8, area_.y + 32, area_.x + 170, area_.y + 48) > 10;
    }

    std::filesystem::path SettingsFile() { return dir_ / "profile" / "DovraneReview" / "session_config.json"; }
    bool SettingIs(const char* key, bool value) {
        const json settings = json::parse(ReadAll(SettingsFile()), nullptr, false);
        return settings.is_object() && settings.value(key, !value) == value;
    }

    // Chooses a Window menu entry by a word of its label, where the menu bar
    // reports it (the panels below hold the same words).
    bool ChooseInWindowMenu(const std::string& word) {
        // The entry acts on the release, which a paused player reads at its next frame: the
        // pointer stays on the entry until then.
        const bool clicked =
            testsupport::ChooseMenuBarEntry(*player_, "Window", word) && testsupport::WaitForDrawnFrames(*player_, 3);
        RestInTheMiddle();
        return clicked && testsupport::WaitForDrawnFrames(*player_, 3);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<PlayerProcess> player_;
    testsupport::Rgb8Picture screen_;
    testsupport::Box area_{0, 0, 1280, 720};
};

TEST_F(PresentationAndPinsEndToEnd, PresentationModePutsTheInterfaceAwayUntilEscape) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return Grab() && TitleBarShown() && !ColumnIsPicture(); }, 20s)) << player_->Log();

    const auto in_presentation = [&] {
        const json view = Viewport();
        return view.value("presentation", false) && view.value("fullscreen", false) &&
               view.value("timeline_reveal", 1.0) == 0.0 && Grab() && ColumnIsPicture() && BottomIsPicture() &&
               !TitleBarShown();
    };
    const auto windowed = [&] {
        const json view = Viewport();
        return !view.value("presentation", true) && !view.value("fullscreen", true) && Grab() && TitleBarShown() &&
               !ColumnIsPicture() && !BottomIsPicture();
    };

    const json answer = testsupport::AskOk(*player_, {{"cmd", "set-presentation"}, {"value", true}});
    EXPECT_EQ(answer.value("value", false), true) << answer.dump();
    EXPECT_TRUE(WaitFor(in_presentation, 20s)) << Viewport().dump() << "\n" << player_->Log();
    // Presentation starts the stopped clip.
    const json status = player_->Ask({{"cmd", "status"}}, 20s).value_or(json());
    EXPECT_EQ(status["playback"].value("state", ""), "playing") << status.dump();

    // The timeline still answers the bottom edge, so playback can be reached.
    RestAtTheBottomEdge();
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::RunProgram({"xdotool", "mousemove_relative", "--", "0", "1"});
            return Viewport().value("timeline_reveal", 0.0) == 1.0;
        },
        20s))
        << player_->Log();
    // A move over the picture brings the mode's panels; they go once the pointer rests.
    RestInTheMiddle();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return view.value("presentation_controls", false) && view.value("timeline_reveal", 0.0) == 1.0;
        },
        20s))
        << Viewport().dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return !view.value("presentation_controls", true) && view.value("timeline_reveal", 1.0) == 0.0;
        },
        20s))
        << Viewport().dump();

    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    EXPECT_TRUE(WaitFor(windowed, 20s)) << Viewport().dump() << "\n" << player_->Log();

    // The keyboard's "Toggle Presentation Mode", then Escape again.
    testsupport::AskOk(*player_, {{"cmd", "pause"}});
    ASSERT_TRUE(testsupport::TypeKeys("shift+F11"));
    EXPECT_TRUE(WaitFor(in_presentation, 20s)) << Viewport().dump() << "\n" << player_->Log();
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    EXPECT_TRUE(WaitFor(windowed, 20s)) << Viewport().dump() << "\n" << player_->Log();
    Quit();
    EXPECT_NE(player_->Log().find("[Presentation] off"), std::string::npos);
}

TEST_F(PresentationAndPinsEndToEnd, PinnedPanelsStayInOverTheFullScreenPictureAndAreSaved) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return Grab() && TitleBarShown() && !ColumnIsPicture(); }, 20s)) << player_->Log();
    EXPECT_TRUE(ClickPinUntil(kTimelinePanel, [&] { return SettingIs("timeline_pinned", true); }))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();
    EXPECT_TRUE(ClickPinUntil(kMediaPanel, [&] { return SettingIs("left_panel_pinned", true); }))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();
    RestInTheMiddle();

    // In full screen the pinned panels stay over the picture, with the pointer
    // far from their edges.
    const auto panels_in_full_screen = [&] {
        const json view = Viewport();
        return view.value("fullscreen", false) && view.value("timeline_reveal", 0.0) == 1.0 && Grab() &&
               !ColumnIsPicture() && !BottomIsPicture() && !TitleBarShown();
    };
    testsupport::AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", true}});
    EXPECT_TRUE(WaitFor(panels_in_full_screen, 20s)) << Viewport().dump() << "\n" << player_->Log();
    // Held in, they ask for no frames: at rest the player makes only those of
    // the asks (and a one-second safety wake), and draws none.
    constexpr int kPolls = 5;
    std::optional<testsupport::FrameTally> rest;
    EXPECT_TRUE(WaitFor(
        [&] {
            rest = testsupport::FramesOverStatusPolls(*player_, kPolls, 200ms);
            return rest && rest->made <= kPolls + 2 && rest->drawn == 0;
        },
        20s))
        << "made " << (rest ? rest->made : -1) << ", drawn " << (rest ? rest->drawn : -1) << "\n"
        << player_->Ask({{"cmd", "status"}}, 20s).value_or(json()).value("redraw", json()).dump();
    Quit();

    // The next start reads the pins and keeps the panels in again.
    Start();
    testsupport::AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", true}});
    EXPECT_TRUE(WaitFor(panels_in_full_screen, 30s)) << Viewport().dump() << "\n" << player_->Log();

    // Unpinned, the timeline slides away once the pointer leaves it.
    EXPECT_TRUE(ClickPinUntil(kTimelinePanel, [&] { return SettingIs("timeline_pinned", false); }))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();
    RestInTheMiddle();
    EXPECT_TRUE(
        WaitFor([&] { return Viewport().value("timeline_reveal", 1.0) == 0.0 && Grab() && BottomIsPicture(); }, 20s))
        << Viewport().dump() << "\n"
        << player_->Log();
    Quit();
}

// The timeline's pin and copy buttons show their pictures in the theme's
// glyph colour; while pinned, the pin's picture takes the accent.
TEST_F(PresentationAndPinsEndToEnd, ThePinsPictureTakesTheAccentWhilePinned) {
    Start();
    json timeline;
    const auto squares_drawn = [&] {
        const json status = player_->Ask({{"cmd", "status"}}, 20s).value_or(json());
        for (const json& panel : status.value("/density_ui/panels"_json_pointer, json::array()))
            if (panel.value("window", "") == "Timeline & Version Board") timeline = panel;
        return timeline.value("pin", json()).is_array() && timeline.value("copy", json()).is_array();
    };
    ASSERT_TRUE(WaitFor(squares_drawn, 20s)) << timeline.dump();
    // The squares on the display: the status gives them in the window's terms.
    const testsupport::Box window = Area();
    const auto on_display = [&](const json& square) {
        return json::array({square[0].get<double>() + window.x, square[1].get<double>() + window.y,
                            square[2].get<double>() + window.x, square[3].get<double>() + window.y});
    };
    const json pin = on_display(timeline["pin"]), copy = on_display(timeline["copy"]);
    // A picture of the glyph's size, not a stray pixel or two of an edge.
    constexpr int kPicture = 20;
    EXPECT_TRUE(WaitFor(
        [&] {
            return Grab() && CountPixelsIn(screen_, pin, GlyphGrey) >= kPicture &&
                   CountPixelsIn(screen_, pin, AccentBlue) == 0 && CountPixelsIn(screen_, copy, GlyphGrey) >= kPicture;
        },
        20s))
        << pin.dump() << " " << copy.dump();

    const int pin_x = static_cast<int>((pin[0].get<double>() + pin[2].get<double>()) / 2);
    const int pin_y = static_cast<int>((pin[1].get<double>() + pin[3].get<double>()) / 2);
    EXPECT_TRUE(ClickUntil(*player_, pin_x, pin_y, [&] { return SettingIs("timeline_pinned", true); }))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();
    RestInTheMiddle();
    EXPECT_TRUE(WaitFor(
        [&] {
            return Grab() && CountPixelsIn(screen_, pin, AccentBlue) >= kPicture &&
                   CountPixelsIn(screen_, pin, GlyphGrey) == 0 && CountPixelsIn(screen_, copy, GlyphGrey) >= kPicture;
        },
        20s))
        << pin.dump();
    Quit();
}

TEST_F(PresentationAndPinsEndToEnd, PanelKeysFlipThePinsAndShowThePanelsToMatchOutsideFullScreen) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return Grab() && TitleBarShown() && MediaTitleShown(); }, 20s)) << player_->Log();
    const auto timeline = [&](bool pinned, double reveal) {
        return WaitFor(
            [&] { return SettingIs("timeline_pinned", pinned) && Viewport().value("timeline_reveal", -1.0) == reveal; },
            20s);
    };
    // "Toggle Timeline (Fullscreen)": the shown, unpinned timeline is pinned
    // and stays; again, it is unpinned and goes.
    ASSERT_TRUE(testsupport::TypeKeys("t"));
    EXPECT_TRUE(timeline(true, 1.0)) << ReadAll(SettingsFile()) << "\n" << player_->Log();
    ASSERT_TRUE(testsupport::TypeKeys("t"));
    EXPECT_TRUE(timeline(false, 0.0)) << ReadAll(SettingsFile()) << "\n" << player_->Log();

    // "Toggle Media & Session Panel": the open panel closes unpinned, then
    // opens again pinned.
    ASSERT_TRUE(testsupport::TypeKeys("F3"));
    EXPECT_TRUE(WaitFor([&] { return Grab() && !MediaTitleShown(); }, 20s)) << player_->Log();
    EXPECT_TRUE(SettingIs("left_panel_pinned", false)) << ReadAll(SettingsFile());
    ASSERT_TRUE(testsupport::TypeKeys("F3"));
    EXPECT_TRUE(WaitFor([&] { return Grab() && MediaTitleShown() && SettingIs("left_panel_pinned", true); }, 20s))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();

    // The copy-window button beside the pin leaves the pin as it is.
    const auto copy = testsupport::CentreOnDisplay(*player_, PanelSquare(kMediaPanel, "copy"));
    ASSERT_TRUE(copy) << "the media panel's copy-window button is not drawn";
    ASSERT_TRUE(testsupport::ClickAt(copy->first, copy->second));
    EXPECT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3)) << player_->Log();
    EXPECT_TRUE(SettingIs("left_panel_pinned", true)) << ReadAll(SettingsFile());
    Quit();
    EXPECT_NE(player_->Log().find("[Panels] left panel pinned"), std::string::npos) << player_->Log();
}

TEST_F(PresentationAndPinsEndToEnd, WindowMenuClosesAPinnedPanelAndKeepsTheTimelineChoice) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return Grab() && TitleBarShown() && MediaTitleShown(); }, 20s)) << player_->Log();
    EXPECT_TRUE(ClickPinUntil(kMediaPanel, [&] { return SettingIs("left_panel_pinned", true); }))
        << ReadAll(SettingsFile()) << "\n"
        << player_->Log();
    RestInTheMiddle();

    // "Media & Session" closes the pinned panel; the pin stays as it was.
    ASSERT_TRUE(ChooseInWindowMenu("Media"));
    EXPECT_TRUE(WaitFor([&] { return Grab() && !MediaTitleShown(); }, 20s)) << player_->Log();
    EXPECT_TRUE(SettingIs("left_panel_pinned", true)) << ReadAll(SettingsFile());
    // Closed from the menu, the panel stays away over the full-screen picture though pinned.
    testsupport::AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", true}});
    EXPECT_TRUE(WaitFor([&] { return Viewport().value("fullscreen", false) && Grab() && ColumnIsPicture(); }, 20s))
        << Viewport().dump() << "\n"
        << player_->Log();
    testsupport::AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", false}});
    ASSERT_TRUE(WaitFor([&] { return Grab() && TitleBarShown(); }, 20s)) << player_->Log();

    // "Timeline" hides the timeline and says so in the settings at once.
    ASSERT_TRUE(ChooseInWindowMenu("Timeline"));
    EXPECT_TRUE(WaitFor(
        [&] { return Viewport().value("timeline_reveal", -1.0) == 0.0 && SettingIs("timeline_shown", false); }, 20s))
        << Viewport().dump() << "\n"
        << ReadAll(SettingsFile());
    Quit();

    // The next start keeps it hidden until the menu brings it back.
    Start();
    EXPECT_TRUE(WaitFor([&] { return Viewport().value("timeline_reveal", -1.0) == 0.0; }, 20s)) << Viewport().dump();
    ASSERT_TRUE(ChooseInWindowMenu("Timeline"));
    EXPECT_TRUE(WaitFor(
        [&] { return Viewport().value("timeline_reveal", -1.0) == 1.0 && SettingIs("timeline_shown", true); }, 20s))
        << Viewport().dump() << "\n"
        << ReadAll(SettingsFile());
    Quit();
}

// Over the full-screen picture the side panels hide and come back when the
// pointer rests at their edge, and go again once it has left them. The
// Window menu's Auto-Hide Panels is saved.
TEST_F(PresentationAndPinsEndToEnd, SidePanelsComeAfterARestAtTheirEdgeInTheWindowAndInFullScreen) {
    Start();
    ASSERT_TRUE(ChooseInWindowMenu("Inspector"));
    ASSERT_TRUE(WaitFor([&] { return Viewport().value("inspector_reveal", 0.0) == 1.0; }, 20s)) << Viewport().dump();
    // Window › Auto-Hide Panels is the saved setting Preferences shows; in the
    // window it makes the panels slide over the picture as in full screen.
    ASSERT_TRUE(ChooseInWindowMenu("Auto-Hide"));
    EXPECT_TRUE(WaitFor([&] { return SettingIs("auto_hide_panels", true); }, 20s)) << ReadAll(SettingsFile());
    // Below the session strip the picture is narrower than the window: its
    // columns are looked at a little inside the side panels' places.
    const auto left_is_picture = [&] { return BlueIn(80, Middle() - 60, 240, Middle() + 60) > 160 * 120 * 9 / 10; };
    const auto right_is_picture = [&] {
        return BlueIn(area_.w - 240, Middle() - 60, area_.w - 80, Middle() + 60) > 160 * 120 * 9 / 10;
    };
    const auto window_sides_away = [&] {
        const json view = Viewport();
        return !view.value("fullscreen", true) && view.value("media_reveal", 1.0) == 0.0 &&
               view.value("inspector_reveal", 1.0) == 0.0 && view.value("timeline_reveal", 1.0) == 0.0 && Grab() &&
               left_is_picture() && right_is_picture() && BottomIsPicture();
    };
    ASSERT_TRUE(WaitFor(window_sides_away, 20s)) << Viewport().dump() << "\n" << player_->Log();
    // The viewer's edges show where the three panels wait.
    std::vector<std::string> sides;
    for (const json& tab : Viewport().value("edge_tabs", json::array())) sides.push_back(tab.value("side", ""));
    EXPECT_EQ(sides, (std::vector<std::string>{"left", "right", "bottom"})) << Viewport().dump();
    ASSERT_TRUE(RestAtEdge("left")) << Viewport().dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return view.value("media_reveal", 0.0) == 1.0 && Grab() && !left_is_picture() && right_is_picture();
        },
        20s))
        << Viewport().dump() << "\n"
        << player_->Log();
    RestInTheMiddle();
    ASSERT_TRUE(WaitFor(window_sides_away, 20s)) << Viewport().dump();

    testsupport::AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", true}});
    // Both show at first, then go while the pointer stays on the picture: the
    // turn that goes full screen can still answer with the windowed panels away.
    const auto sides_away = [&] {
        const json view = Viewport();
        return view.value("fullscreen", false) && view.value("media_reveal", 1.0) == 0.0 &&
               view.value("inspector_reveal", 1.0) == 0.0 && Grab() && ColumnIsPicture() && RightColumnIsPicture();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return view.value("fullscreen", false) && view.value("media_reveal", 0.0) > 0.0 &&
                   view.value("inspector_reveal", 0.0) > 0.0;
        },
        20s))
        << Viewport().dump();
    ASSERT_TRUE(WaitFor(sides_away, 20s)) << Viewport().dump() << "\n" << player_->Log();

    // A press held while the pointer reaches the edge calls nothing.
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    ASSERT_TRUE(RestAtEdge("left")) << Viewport().dump();
    EXPECT_TRUE(testsupport::WaitForDrawnFrames(*player_, 30));
    EXPECT_EQ(Viewport().value("media_reveal", -1.0), 0.0) << Viewport().dump();
    // Let go on the picture: a pointer let go at the edge rests there until
    // the next move arrives, which on a loaded machine is long enough to call
    // the panel after the check below has seen the sides away.
    RestInTheMiddle();
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(WaitFor(sides_away, 20s)) << Viewport().dump();

    // Resting at the left edge brings the media panel, and only it.
    ASSERT_TRUE(RestAtEdge("left")) << Viewport().dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return view.value("media_reveal", 0.0) == 1.0 && Grab() && !ColumnIsPicture() && RightColumnIsPicture();
        },
        20s))
        << Viewport().dump() << "\n"
        << player_->Log();
    EXPECT_EQ(Viewport().value("inspector_reveal", -1.0), 0.0);
    RestInTheMiddle();
    ASSERT_TRUE(WaitFor(sides_away, 20s)) << Viewport().dump();

    // And at the right edge the inspector.
    ASSERT_TRUE(RestAtEdge("right")) << Viewport().dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json view = Viewport();
            return view.value("inspector_reveal", 0.0) == 1.0 && Grab() && !RightColumnIsPicture() && ColumnIsPicture();
        },
        20s))
        << Viewport().dump() << "\n"
        << player_->Log();
    RestInTheMiddle();
    EXPECT_TRUE(WaitFor(sides_away, 20s)) << Viewport().dump();
    if (std::getenv("DOVRANE_SHOT") != nullptr) {
        RestAtEdge("right");
        WaitFor([&] { return Viewport().value("inspector_reveal", 0.0) == 1.0; }, 20s);
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"),
                                 "-frames:v", "1", std::getenv("DOVRANE_SHOT")});
    }
    Quit();
}

}  // namespace
