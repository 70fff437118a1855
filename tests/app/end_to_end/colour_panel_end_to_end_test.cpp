// The colour panel in the running player: F1, the key of Window > Inspector
// & Tools, shows and hides the "Color & Image" tab beside the viewer, its scope block measures the
// picture on screen, "Auto Levels" and the black picker set the Levels from
// the picture, the pipette reads the pixel under the pointer, and scripts do
// the same through "color-panel".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/colour_panel_scroll.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

// A wheel notch ("4" up, "5" down) with Ctrl held, each step seen in a drawn
// frame of its own as a hand makes them: a field under the pointer takes only
// such a notch, a bare one scrolls the panel.
void WheelWithCtrl(testsupport::PlayerProcess& player, const char* button) {
    testsupport::RunProgram({"xdotool", "keydown", "ctrl"});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "click", button});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "keyup", "ctrl"});
    testsupport::WaitForDrawnFrames(player, 2);
}

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class ColourPanelEndToEnd : public testsupport::SuitePlayerTest<ColourPanelEndToEnd> {
public:
    // The file chooser is a stand-in that answers with the path the file
    // "answer" holds, and is cancelled while there is none.
    static json SuiteSettings(const std::filesystem::path& home) {
        std::filesystem::create_directories(home / "bin");
        testsupport::WriteWholeFile(home / "bin" / "zenity", "#!/bin/sh\ncat '" + (home / "answer").string() + "'\n");
        std::filesystem::permissions(home / "bin" / "zenity", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", ((home / "bin").string() + ":" + (path != nullptr ? path : "")).c_str(), 1);
        return json::object();
    }

protected:
    // The cases place the pointer and read the screen at the window's own pixels.
    static void SetUpTestSuite() {
        SuitePlayerTest::SetUpTestSuite();
        FillTheScreen();
    }

    static std::vector<std::string> NoticeTexts() {
        std::vector<std::string> texts;
        for (const json& card : Status()["viewer_notices"].value("cards", json::array()))
            texts.push_back(card.value("text", ""));
        return texts;
    }

    static json Panel() {
        const std::optional<json> answer = player_->Ask({{"cmd", "status"}}, 20s);
        return answer ? (*answer)["color_panel"] : json::object();
    }

    static std::pair<int, int> Centre(const json& rect) {
        return {(rect[0].get<int>() + rect[2].get<int>()) / 2, (rect[1].get<int>() + rect[3].get<int>()) / 2};
    }

    static bool ClickRect(const json& rect) {
        const auto [x, y] = Centre(rect);
        return testsupport::ClickAt(x, y) && testsupport::WaitForDrawnFrames(*player_, 3);
    }

    static bool Shown() { return Panel().value("inspector_shown", false); }

    // Where the Levels band's bars stand, as fractions of its width: the
    // columns whose bottom row stands out from the band's background.
    static std::vector<double> LevelsBarPlaces(const testsupport::Rgb8Picture& screen, const json& band) {
        const int x0 = band[0].get<int>(), x1 = band[2].get<int>(), y = band[3].get<int>() - 3;
        if (x1 - x0 < 10 || y < 0 || y >= screen.height || x0 < 0 || x1 > screen.width) return {};
        std::vector<int> light;
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            light.push_back(p[0] + p[1] + p[2]);
        }
        std::vector<int> sorted = light;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const int background = sorted[sorted.size() / 2];
        std::vector<double> places;
        for (size_t i = 0; i < light.size(); ++i)
            if (std::abs(light[i] - background) > 60) places.push_back(static_cast<double>(i) / (x1 - x0));
        return places;
    }

    // Opens the inspector with its key, F1, as a user would. A press a busy
    // frame missed is made again, but only once the first has had time to
    // land, so a slow press never toggles the panel back.
    static bool ShowInspector() {
        for (int attempt = 0; attempt < 3 && !Shown(); ++attempt) {
            testsupport::RunProgram({"xdotool", "key", "F1"});
            WaitFor(Shown, 10s);
        }
        return Shown() && WaitFor([] { return Panel().value("drawn", false); }, 20s);
    }
};

// The pixel-aspect choice of the channel row: wheel notches over it step
// through the choices, and "2.0" draws the 4:3 picture twice as wide. It
// runs first, while the panel shows its channel row: the later cases scroll
// the panel down.
TEST_F(ColourPanelEndToEnd, PixelAspectChoiceReshapesThePicture) {
    const std::filesystem::path still = Dir() / "aspect.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(ShowInspector()) << player_->Log();
    const auto shape = [] {
        const json r = Status()["viewport"]["picture_rect"];
        return r.is_array() && r[3].get<double>() > 0 ? r[2].get<double>() / r[3].get<double>() : 0.0;
    };
    ASSERT_TRUE(WaitFor([&] { return std::abs(shape() - 4.0 / 3.0) < 0.02; }, 20s)) << shape();
    json combo;
    ASSERT_TRUE(WaitFor([&] { return (combo = Panel()["rects"]["par"]).is_array(); }, 20s));
    const auto [x, y] = Centre(combo);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    // Auto, square, 1.33, 1.5, then 2.0: one notch a drawn frame.
    for (int notch = 0; notch < 4; ++notch) {
        WheelWithCtrl(*player_, "5");
        testsupport::WaitForDrawnFrames(*player_, 3);
    }
    EXPECT_TRUE(WaitFor([&] { return std::abs(shape() - 8.0 / 3.0) < 0.04; }, 20s)) << shape();
    for (int notch = 0; notch < 4; ++notch) {
        WheelWithCtrl(*player_, "4");
        testsupport::WaitForDrawnFrames(*player_, 3);
    }
    EXPECT_TRUE(WaitFor([&] { return std::abs(shape() - 4.0 / 3.0) < 0.02; }, 20s)) << shape();
}

// F1 flips the flag the Window menu's entry sets: the panel goes and comes back.
TEST_F(ColourPanelEndToEnd, InspectorKeyHidesAndShowsThePanel) {
    ASSERT_TRUE(ShowInspector()) << player_->Log();
    testsupport::RunProgram({"xdotool", "key", "F1"});
    EXPECT_TRUE(WaitFor([] { return !Shown() && !Panel().value("drawn", true); }, 20s)) << Panel().dump();
    EXPECT_TRUE(ShowInspector()) << player_->Log();
}

// Resting on the input space chooser lists the keys of the six input spaces,
// a key named where it is bound and "Unbound" where not.
TEST_F(ColourPanelEndToEnd, TheInputSpaceChooserListsTheKeysOfTheSixSpaces) {
    ASSERT_TRUE(ShowInspector()) << player_->Log();
    json panel;
    const auto stage_row = [](const json& p) { return p["stages"]["input_space"]["row"]; };
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(*player_, stage_row, panel)) << panel.dump();
    const bool was_open = panel["stages"]["input_space"].value("open", false);
    if (!was_open) {
        ASSERT_TRUE(ClickRect(stage_row(panel)));
        ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["stages"]["input_space"].value("open", false); }, 20s))
            << panel.dump();
    }
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["input_space"]; }, panel))
        << panel.dump();
    const auto [x, y] = Centre(panel["rects"]["input_space"]);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    EXPECT_TRUE(WaitFor(
        [&] {
            return (panel = Panel())
                       .value("tooltip", "")
                       .rfind("Shortcuts:\nInput Space: Linear ACEScg: [Unbound]\nInput Space: sRGB: [F4]\n", 0) == 0;
        },
        20s))
        << panel.dump();
    if (!was_open) {
        ASSERT_TRUE(testsupport::ScrollColourPanelTo(*player_, stage_row, panel)) << panel.dump();
        ASSERT_TRUE(ClickRect(stage_row(panel)));
        EXPECT_TRUE(WaitFor([&] { return !Panel()["stages"]["input_space"].value("open", true); }, 20s));
    }
}

TEST_F(ColourPanelEndToEnd, ScopeBlockAutoLevelsPickerAndPipetteWorkOnThePictureOnScreen) {
    // Left half dark grey, right half light grey: nothing reaches black or white.
    const std::filesystem::path still = Dir() / "greys.png";
    ASSERT_TRUE(testsupport::WriteGreysStill(still));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    ASSERT_TRUE(ShowInspector()) << player_->Log();

    // The block measures the picture: the engine runs for the panel alone.
    json panel, scopes;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = Status();
            panel = status["color_panel"];
            scopes = status["scopes"];
            return panel["rects"].contains("scope_box") && scopes.value("worker", false) &&
                   scopes.value("results", 0) > 0 && panel.value("auto_why", "x").empty();
        },
        30s))
        << panel.dump() << scopes.dump();
    EXPECT_FALSE(scopes.value("open", true));  // the Scopes window stays closed
    // The open block reports its four tabs as drawn (they may wrap, so each one only has its own place).
    EXPECT_FALSE(panel.value("scope_folded", true));
    const json tabs = panel["scope_tabs"];
    ASSERT_EQ(tabs.size(), 4u) << tabs.dump();
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_TRUE(tabs[k].is_array()) << tabs.dump();
        for (size_t j = 0; j < k; ++j) EXPECT_NE(tabs[k], tabs[j]) << tabs.dump();
    }
    EXPECT_GE(panel.value("options_lines", 0), 1);
    const json box = panel["rects"]["scope_box"];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(Dir(), screen));
    EXPECT_GT(testsupport::CountBrightPixelsIn(screen, box[0].get<int>(), box[1].get<int>(), box[2].get<int>(),
                                               box[3].get<int>()),
              20);
    // The viewer gave the inspector its column.
    const json picture = Status()["viewport"]["picture_rect"];
    EXPECT_LT(picture[0].get<double>() + picture[2].get<double>(), box[0].get<double>());

    // "Auto Levels" stretches the two greys to the ends of the range; the
    // panel scrolls to it in a short window.
    // The probe reads the panel's plot too, as its own host; a click freezes it.
    const auto [box_x, box_y] = Centre(box);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(box_x), std::to_string(box_y)});
    json readout;
    ASSERT_TRUE(WaitFor(
        [&] {
            readout = Status()["scopes"]["readout"]["panel"];
            return readout.value("hovered", false) && readout["label"].is_string();
        },
        20s))
        << readout.dump();
    ASSERT_TRUE(testsupport::ClickAt(box_x, box_y));
    // "probe_host" stays null until the click is seen.
    ASSERT_TRUE(WaitFor([] { return Status()["scopes"]["probe_host"] == "panel"; }, 20s));
    ASSERT_TRUE(testsupport::ClickAt(box_x, box_y));
    ASSERT_TRUE(WaitFor([] { return Status()["scopes"]["probe_host"].is_null(); }, 20s));
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["auto_levels"]; }, panel))
        << panel.dump();
    ASSERT_TRUE(ClickRect(panel["rects"]["auto_levels"]));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["levels"].value("in_white", 1.0) < 0.99; }, 20s))
        << panel.dump();
    // The light grey's code 204 is 0.604 in linear light, where the Levels work.
    EXPECT_NEAR(panel["levels"].value("in_white", 1.0), 0.604, 0.01);
    EXPECT_LE(panel["levels"].value("in_black", 1.0), 0.034);
    EXPECT_TRUE(panel["levels"].value("stage_on", false));
    EXPECT_EQ(panel.value("notice", "").rfind("Auto: Input Black ", 0), 0u) << panel.dump();
    // The Levels band shows the picture on the Levels input axis, through the
    // grade: the light grey, now shown as white, fills the band from its
    // level, 0.604 under Input White, to the end; nothing stands between the greys.
    std::vector<double> bars;
    const auto band_of = [](const json& p) { return p["rects"]["levels_histogram"]; };
    ASSERT_TRUE(WaitFor(
        [&] {
            json now = Panel();
            if (!testsupport::InPanelSight(band_of(now), now["body"])) {
                testsupport::ScrollColourPanelTo(*player_, band_of, now);
                return false;
            }
            const json band = band_of(now);
            testsupport::Rgb8Picture shown;
            bars = testsupport::GrabScreen(Dir(), shown) ? LevelsBarPlaces(shown, band) : std::vector<double>{};
            // The band follows the scopes' counts, which come a few frames after
            // the new grade: wait for the picture's own levels, not the first bar.
            const auto light = std::find_if(bars.begin(), bars.end(), [](double place) { return place > 0.3; });
            return bars.size() >= 2 && light != bars.end() && std::abs(*light - 0.604) <= 0.03;
        },
        20s))
        << "bars at " << testing::PrintToString(bars) << "\n"
        << Panel().dump();
    EXPECT_LT(bars.front(), 0.06);
    EXPECT_TRUE(std::none_of(bars.begin(), bars.end(), [](double place) { return place > 0.08 && place < 0.57; }));

    // The black picker takes the dark half's level as Input Black.
    AskOk(*player_, {{"cmd", "color-panel"}, {"picker", "none"}});
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["picker_black"]; }, panel))
        << panel.dump();
    ASSERT_TRUE(ClickRect(panel["rects"]["picker_black"]));
    ASSERT_TRUE(WaitFor([&] { return Panel().value("picker", json()) == "black"; }, 20s));
    const int dark_x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.25);
    const int mid_y = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.5);
    ASSERT_TRUE(testsupport::ClickAt(dark_x, mid_y));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["picker"].is_null(); }, 20s));
    EXPECT_EQ(panel.value("notice", "").rfind("Black picker: Input Black ", 0), 0u) << panel.dump();
    // sRGB code 51 read as linear ACEScg light, the Levels' input.
    EXPECT_GT(panel["levels"].value("in_black", 0.0), 0.01);
    EXPECT_LT(panel["levels"].value("in_black", 1.0), 0.2);

    // A wheel notch with Ctrl over the Midtones field raises it by its step; the panel stays put.
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["in_gamma"]; }, panel))
        << panel.dump();
    const json midtones = panel["rects"]["in_gamma"];
    ASSERT_TRUE(midtones.is_array()) << panel.dump();
    const double gamma_before = panel["levels"].value("in_gamma", 0.0);
    const int gamma_x = midtones[0].get<int>() + 20;  // on the field, left of its label
    const int gamma_y = Centre(midtones).second;
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(gamma_x), std::to_string(gamma_y)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    WheelWithCtrl(*player_, "4");
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["levels"].value("in_gamma", 0.0) > gamma_before; }, 20s))
        << panel.dump();
    EXPECT_NEAR(panel["levels"].value("in_gamma", 0.0), gamma_before + 0.01, 1e-4);
    EXPECT_EQ(panel["rects"]["in_gamma"], midtones) << "the wheel went to the field, not to the panel's scroll";
    // A bare notch over it scrolls the panel and leaves the grade as it was.
    testsupport::RunProgram({"xdotool", "click", "5"});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    panel = Panel();
    EXPECT_NEAR(panel["levels"].value("in_gamma", 0.0), gamma_before + 0.01, 1e-4);
    // And a bare notch up scrolls the panel back.
    testsupport::RunProgram({"xdotool", "click", "4"});
    ASSERT_TRUE(WaitFor([&] { return Panel()["rects"]["in_gamma"] == midtones; }, 20s));

    // Exposure stepped by the wheel goes back to 0 with its reset button.
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["exposure"]; }, panel))
        << panel.dump();
    const json exposure = panel["rects"]["exposure"];
    testsupport::RunProgram(
        {"xdotool", "mousemove", std::to_string(exposure[0].get<int>() + 20), std::to_string(Centre(exposure).second)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    WheelWithCtrl(*player_, "4");
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel()).value("exposure", 0.0) > 0.0; }, 20s)) << panel.dump();
    EXPECT_NEAR(panel.value("exposure", 0.0), 0.05, 1e-4);
    ASSERT_TRUE(ClickRect(panel["rects"]["reset_exposure"])) << panel.dump();
    EXPECT_TRUE(WaitFor([&] { return (panel = Panel()).value("exposure", 1.0) == 0.0; }, 20s)) << panel.dump();
    // Resting on the button names the keyboard command that does the same.
    EXPECT_TRUE(WaitFor([&] { return (panel = Panel()).value("tooltip", "").rfind("Reset Exposure", 0) == 0; }, 20s))
        << panel.dump();

    // The pipette reads the pixel under the pointer.
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "pipette"}});
    const int light_x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.75);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(light_x), std::to_string(mid_y)});
    json pipette;
    // The reading follows the pointer: first over the light half, then the dark one.
    ASSERT_TRUE(WaitFor(
        [&] {
            pipette = Panel()["pipette"];
            return pipette.value("shown", false) && pipette["rgb"][1].get<double>() > 0.5;
        },
        20s))
        << pipette.dump();
    EXPECT_EQ(pipette.value("text", "").rfind("R: 0.8", 0), 0u) << pipette.dump();
    EXPECT_NEAR(pipette["rgb"][1].get<double>(), 0.8, 0.01);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(dark_x), std::to_string(mid_y)});
    EXPECT_TRUE(
        WaitFor([&] { return Panel()["pipette"].value("text", "").rfind("R: 0.2000\nG: 0.2000", 0) == 0; }, 20s));
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "none"}});
    testsupport::PointerToWindowShare(*player_, 0.55, 0.9);
}

TEST_F(ColourPanelEndToEnd, ColourPanelCommandChecksItsKeysAndAnswersTheReport) {
    const std::optional<json> lower = player_->Ask({{"cmd", "color-panel"}, {"target", "a"}}, 20s);
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->value("reason", ""), "'target' must be A, B or A+B");
    const std::optional<json> both = player_->Ask({{"cmd", "color-panel"}, {"target", "A+B"}}, 20s);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->value("reason", ""), "load a clip on track B first");
    const std::optional<json> text =
        player_->Ask({{"cmd", "color-panel"}, {"before_after", "yes"}, {"picker", "white"}}, 20s);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->value("reason", ""), "'before_after' must be true or false");
    EXPECT_TRUE(Panel()["picker"].is_null());  // nothing of a refused request applies

    const json grey = AskOk(*player_, {{"cmd", "color-panel"}, {"picker", "gray"}});
    EXPECT_EQ(grey.value("picker", ""), "grey");
    const json cut = AskOk(*player_, {{"cmd", "color-panel"}, {"before_after", true}, {"picker", "none"}});
    EXPECT_TRUE(cut.value("before_after", false));
    // Auto reads the picture as graded: refused while the grade is cut.
    const std::optional<json> refused = player_->Ask({{"cmd", "color-panel"}, {"levels_auto", true}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "Turn Before / after off first: Auto reads the picture as graded");
    // The picture says the grade is cut, at its top-right corner.
    json badge;
    ASSERT_TRUE(WaitFor([&] { return (badge = Panel()["before_badge"]).is_array(); }, 20s)) << Panel().dump();
    const json picture = AskOk(*player_, {{"cmd", "status"}})["viewport"]["picture_rect"];
    const double right = picture[0].get<double>() + picture[2].get<double>(), top = picture[1].get<double>();
    EXPECT_NEAR(badge[2].get<double>(), right - 12.0, 1.5) << badge.dump() << picture.dump();
    EXPECT_NEAR(badge[1].get<double>(), top + 12.0, 1.5) << badge.dump() << picture.dump();
    // The level's report says the view is on and the picture drawn without its grade.
    const auto level = [&] { return AskOk(*player_, {{"cmd", "status"}})["ui_level_ui"]; };
    json shown = level();
    EXPECT_TRUE(shown.value("before_after", false)) << shown.dump();
    EXPECT_TRUE(shown.value("before_after_applies", false)) << shown.dump();
    AskOk(*player_, {{"cmd", "color-panel"}, {"before_after", false}});
    EXPECT_TRUE(WaitFor([&] { return Panel()["before_badge"].is_null(); }, 20s));
    shown = level();
    EXPECT_FALSE(shown.value("before_after", true)) << shown.dump();
    EXPECT_FALSE(shown.value("before_after_applies", true)) << shown.dump();

    // "set-stage" switches one stage of a track's grade.
    const json off = AskOk(*player_, {{"cmd", "set-stage"}, {"stage", "levels"}, {"on", false}});
    EXPECT_EQ(off.value("track", ""), "A");
    EXPECT_EQ(off["stages_off"], json::array({"levels"}));
    EXPECT_FALSE(Panel()["levels"].value("stage_on", true));
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-stage"}, {"stage", "levels"}, {"on", true}})["stages_off"], json::array());
    const std::optional<json> stage = player_->Ask({{"cmd", "set-stage"}, {"stage", "Levels"}, {"on", true}}, 20s);
    ASSERT_TRUE(stage.has_value());
    EXPECT_EQ(stage->value("reason", "").rfind("'stage' must be one of input_space, white_balance, ", 0), 0u);
    const std::optional<json> track =
        player_->Ask({{"cmd", "set-stage"}, {"track", "C"}, {"stage", "levels"}, {"on", true}}, 20s);
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(track->value("reason", ""), "unknown track (A or B)");
}

// The screen code OpenColorIO gives the sRGB code `code` (grey) after the
// correction of `path`/`id` in ACEScct on linear ACEScg, shown as sRGB.
constexpr const char* kOcioScreenCode = R"py(
import sys, PyOpenColorIO as ocio
path, ident, code, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
srgb = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0])
to_ap1 = ocio.BuiltinTransform("UTILITY - ACES-AP1_to_LINEAR-REC709_BFD", ocio.TRANSFORM_DIR_INVERSE)
curve = "CURVE - ACEScct-LOG_to_LINEAR"
group = ocio.GroupTransform([srgb, to_ap1, ocio.BuiltinTransform(curve, ocio.TRANSFORM_DIR_INVERSE),
    ocio.FileTransform(src=path, cccId=ident), ocio.BuiltinTransform(curve, ocio.TRANSFORM_DIR_FORWARD),
    ocio.BuiltinTransform("UTILITY - ACES-AP1_to_LINEAR-REC709_BFD", ocio.TRANSFORM_DIR_FORWARD)])
inv = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0], direction=ocio.TRANSFORM_DIR_INVERSE)
cfg = ocio.Config.CreateRaw()
lin = cfg.getProcessor(group).getDefaultCPUProcessor().applyRGB([code / 255.0] * 3)
enc = cfg.getProcessor(inv).getDefaultCPUProcessor().applyRGB([min(max(v, 0.0), 1.0) for v in lin])
open(out, "w").write(" ".join(str(round(v * 255.0)) for v in enc))
)py";

TEST_F(ColourPanelEndToEnd, CdlFileGivesTheShotItsCorrectionInOpenColorIOsColours) {
    const std::filesystem::path still = Dir() / "grey.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    const std::filesystem::path looks = Dir() / "looks.ccc";
    std::ofstream(looks)
        << "<ColorCorrectionCollection>\n"
           "<ColorCorrection id=\"warm\"><SOPNode><Slope>1.3 1.0 0.7</Slope><Offset>0 0 0</Offset>"
           "<Power>1 1 1</Power></SOPNode></ColorCorrection>\n"
           "<ColorCorrection id=\"cool\"><SatNode><Saturation>0.5</Saturation></SatNode></ColorCorrection>\n"
           "</ColorCorrectionCollection>\n";
    const std::filesystem::path pipe = Dir() / "pipe.ccc";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto loaded = [](const json& ask) {
        const json pending = AskOk(*player_, ask);
        EXPECT_TRUE(pending.value("pending", false)) << pending.dump();
        std::optional<json> event;
        WaitFor(
            [&] {
                for (const testsupport::ReceivedLine& line : player_->TakeEvents(100ms))
                    if (line.value.value("event", "") == "cdl-loaded") event = line.value;
                return event.has_value();
            },
            20s);
        return event.value_or(json::object());
    };

    const std::optional<json> relative = player_->Ask({{"cmd", "set-cdl"}, {"file", "looks.ccc"}}, 20s);
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->value("reason", ""), "file must be an absolute path");
    // A FIFO is refused at once, and the next load is not held up by it.
    EXPECT_EQ(loaded({{"cmd", "set-cdl"}, {"file", pipe.string()}}).value("reason", ""), "pipe.ccc is not a file");
    EXPECT_EQ(loaded({{"cmd", "set-cdl"}, {"file", looks.string()}}).value("reason", ""),
              "looks.ccc has 2 corrections and none has the shot's id: give an id");
    const json warm = loaded({{"cmd", "set-cdl"}, {"file", looks.string()}, {"id", "warm"}});
    ASSERT_TRUE(warm.value("ok", false)) << warm.dump();
    EXPECT_EQ(warm["cdl"]["slope"], json::array({1.3, 1.0, 0.7}));
    EXPECT_EQ(warm["cdl"].value("source", ""), "looks.ccc");
    EXPECT_EQ(Panel().value("cdl_note", ""),
              "CDL warm (looks.ccc): slope 1.30 1.00 0.70 \xC2\xB7 offset 0.000 0.000 0.000 \xC2\xB7 power 1.00 1.00 "
              "1.00 \xC2\xB7 sat 1.00");

    const std::filesystem::path expected_file = Dir() / "expected.txt";
    ASSERT_EQ(testsupport::RunProgram(
                  {"/usr/bin/python3", "-c", kOcioScreenCode, looks.string(), "warm", "128", expected_file.string()}),
              0)
        << "python3-pyopencolorio is needed";
    std::array<int, 3> expected{};
    std::ifstream(expected_file) >> expected[0] >> expected[1] >> expected[2];
    EXPECT_GT(expected[0], 140);
    const json picture = Status()["viewport"]["picture_rect"];
    const int x0 = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.4);
    const int y0 = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.4);
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            return testsupport::GrabScreen(Dir(), screen) &&
                   testsupport::CountPixelsNearIn(screen, x0, y0, x0 + 20, y0 + 20, expected, 3) > 300;
        },
        20s))
        << expected[0] << " " << expected[1] << " " << expected[2];

    // An export of the shot as shown carries the same correction.
    const std::string folder = (Dir() / "cdl_export").string() + "/";
    AskOk(*player_, {{"cmd", "export"}, {"output", folder}, {"format", "png"}, {"color", "viewer"}});
    // The file the export reports: a scan of the folder could meet the
    // ".name.part.png" the still is written to before it is renamed.
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (status = AskOk(*player_, {{"cmd", "export-status"}}))["state"] != "running";
        },
        60s));
    ASSERT_EQ(status["state"], "done") << status.dump();
    const std::string written = status["outputs"].at(0).get<std::string>();
    const std::array<int, 3> exported = testsupport::OiiotoolFirstPixel(written, {}, Dir());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(exported[c], expected[c], 2) << "channel " << c << " of " << written;
    AskOk(*player_, {{"cmd", "set-cdl"}, {"clear", true}});
}

// What the viewer said of a CDL chosen from the Color menu goes when the
// menu's Remove CDL takes that CDL away, in every theme.
TEST_F(ColourPanelEndToEnd, ACdlsNoticeGoesWithTheCdlThatRemoveCdlTakesAway) {
    const std::filesystem::path still = Dir() / "grey.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    const std::filesystem::path warm = Dir() / "warm.cc";
    std::ofstream(warm) << "<ColorCorrection id=\"warm\"><SOPNode><Slope>1.3 1.0 0.7</Slope><Offset>0 0 0</Offset>"
                           "<Power>1 1 1</Power></SOPNode></ColorCorrection>\n";
    testsupport::WriteWholeFile(Dir() / "answer", warm.string() + "\n");
    const auto says = [](const std::string& text) {
        const std::vector<std::string> texts = NoticeTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    const std::string size = std::to_string(testsupport::WindowBox().value_or(testsupport::Box{}).w);
    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        AskOk(*player_, {{"cmd", "set-theme"}, {"value", theme}});
        ASSERT_TRUE(testsupport::ChooseMenuBarPath(*player_, {"Color", "Load CDL..."}));
        ASSERT_TRUE(WaitFor([&] { return says("CDL warm.cc: 1 shot"); }, 20s)) << Status()["viewer_notices"].dump();
        testsupport::KeepScreenGrab(Dir(), std::string("cdl_loaded_") + theme + "_" + size);
        ASSERT_TRUE(testsupport::ChooseMenuBarPath(*player_, {"Color", "Remove CDL"}));
        ASSERT_TRUE(WaitFor([] { return Status()["color"]["cdl"].is_null(); }, 20s)) << Status()["color"].dump();
        testsupport::WaitForDrawnFrames(*player_, 3);
        EXPECT_FALSE(says("CDL warm.cc: 1 shot")) << Status()["viewer_notices"].dump();
        testsupport::KeepScreenGrab(Dir(), std::string("cdl_removed_") + theme + "_" + size);
    }
    std::filesystem::remove(Dir() / "answer");
    AskOk(*player_, {{"cmd", "set-theme"}, {"value", "dark"}});
}

// A playlist row whose stored CDL does not read has no CDL: the panel's CDL
// line and the state report say why.
TEST_F(ColourPanelEndToEnd, ARowsRefusedCdlIsNamedInThePanel) {
    const std::filesystem::path still = Dir() / "refused.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "64x64"));
    const std::filesystem::path list = Dir() / "refused.qjl";
    testsupport::WriteWholeFile(
        list, json{{"current_idx", 0},
                   {"playlist", {{{"path", still.string()}, {"cdl", {{"slope", {150, 1, 1}}, {"id", "sh010"}}}}}}}
                  .dump());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list.string()}});
    const std::string why = "the red slope 150 is not between 0 and 100";
    json colour;
    EXPECT_TRUE(WaitFor(
        [&] {
            colour = Status()["color"];
            return colour.value("cdl_refused", "") == why;
        },
        30s))
        << colour.dump();
    EXPECT_TRUE(colour["cdl"].is_null()) << colour.dump();
    EXPECT_FALSE(colour.value("cdl_drawn", true));
    EXPECT_EQ(Panel().value("cdl_note", ""), "CDL refused: " + why);
}

// The screen code of sRGB grey `code` after `stops` of exposure in linear
// light, by OpenColorIO's processor.
constexpr const char* kOcioExposedCode = R"py(
import sys, PyOpenColorIO as ocio
code, stops, out = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
srgb = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0])
k = 2.0 ** stops
gain = ocio.MatrixTransform([k, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1])
inv = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0], direction=ocio.TRANSFORM_DIR_INVERSE)
cfg = ocio.Config.CreateRaw()
lin = cfg.getProcessor(ocio.GroupTransform([srgb, gain])).getDefaultCPUProcessor().applyRGB([code / 255.0] * 3)
enc = cfg.getProcessor(inv).getDefaultCPUProcessor().applyRGB([min(max(v, 0.0), 1.0) for v in lin])
open(out, "w").write(" ".join(str(round(v * 255.0)) for v in enc))
)py";

// The stack's rows: the Exposure row's eye cuts the stage on screen and
// brings it back, its reset puts it to neutral, and the Tone heading folds
// the section into its summary, kept in the settings file.
TEST_F(ColourPanelEndToEnd, PipelineStackTurnsAStageOffResetsItAndFoldsItsSection) {
    const std::filesystem::path still = Dir() / "stack_grey.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    ASSERT_TRUE(ShowInspector()) << player_->Log();
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 1.0}});
    const std::filesystem::path expected_file = Dir() / "exposed.txt";
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c", kOcioExposedCode, "128", "1", expected_file.string()}),
              0)
        << "python3-pyopencolorio is needed";
    std::array<int, 3> exposed{};
    std::ifstream(expected_file) >> exposed[0] >> exposed[1] >> exposed[2];
    const std::array<int, 3> plain{128, 128, 128};
    const json picture = Status()["viewport"]["picture_rect"];
    const int px = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.4);
    const int py = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.4);
    const auto shows = [&](const std::array<int, 3>& colour) {
        return WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(Dir(), screen) &&
                       testsupport::CountPixelsNearIn(screen, px, py, px + 20, py + 20, colour, 3) > 300;
            },
            20s);
    };
    ASSERT_TRUE(shows(exposed)) << exposed[0];

    // The wheel over the panel brings the Exposure row into sight.
    json panel;
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["stages"]["exposure"]["eye"]; }, panel))
        << panel.dump();
    EXPECT_TRUE(panel["stages"]["exposure"].value("open", false)) << "open before the user touches it";
    ASSERT_TRUE(ClickRect(panel["stages"]["exposure"]["eye"]));
    EXPECT_TRUE(shows(plain)) << "the stage is cut, its value kept";
    EXPECT_TRUE(WaitFor([&] { return (panel = Panel()).value("tooltip", "") == "Turn Exposure back on"; }, 20s))
        << panel.dump();
    EXPECT_EQ(panel.value("exposure", 0.0), 1.0);
    ASSERT_TRUE(ClickRect(panel["stages"]["exposure"]["eye"]));
    EXPECT_TRUE(shows(exposed));

    // Folded, Tone reads its changed stages with the dot; the fold is saved.
    ASSERT_TRUE(ClickRect(panel["groups"]["tone"]["heading"]));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["groups_folded"] == json::array({"tone"}); }, 20s))
        << panel.dump();
    EXPECT_EQ(panel["groups"]["tone"].value("summary", ""), "Exposure +1.00 EV");
    EXPECT_TRUE(panel["groups"]["tone"].value("dot", false));
    EXPECT_TRUE(panel["stages"]["exposure"]["row"].is_null()) << "a folded section draws no rows";
    json saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir()))
        if (entry.path().filename() == "session_config.json")
            saved = json::parse(std::ifstream(entry.path()), nullptr, false);
    EXPECT_EQ(saved["color_panel"]["folded"], json::array({"tone"})) << saved.dump();
    // Folding moved what lies below, and the panel may scroll with it: the heading is read again.
    json heading;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json before = heading;
            testsupport::WaitForDrawnFrames(*player_, 2);
            heading = (panel = Panel())["groups"]["tone"]["heading"];
            return heading.is_array() && heading == before;
        },
        20s));
    ASSERT_TRUE(ClickRect(panel["groups"]["tone"]["heading"]));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["stages"]["exposure"]["reset"].is_array(); }, 20s))
        << panel.dump();
    EXPECT_EQ(panel["groups_folded"], json::array());

    // The row's reset puts the stage back to neutral.
    ASSERT_TRUE(ClickRect(panel["stages"]["exposure"]["reset"]));
    EXPECT_TRUE(WaitFor([&] { return Panel().value("exposure", 1.0) == 0.0; }, 20s));
    EXPECT_TRUE(shows(plain));
    testsupport::PointerToWindowShare(*player_, 0.55, 0.9);
}

// With a colour configuration in use, the Display & LUT stage ends with the
// colour-management status line the colour menu shows, drawn where the panel
// reports it. It runs last: the configuration stays loaded.
TEST_F(ColourPanelEndToEnd, TheDisplayStageShowsTheColourManagementStatusLine) {
    const std::filesystem::path still = Dir() / "status_grey.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "64x64"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    const std::filesystem::path config = Dir() / "status.ocio";
    testsupport::WriteWholeFile(config, R"(ocio_profile_version: 2
roles: {default: raw, scene_linear: raw}
displays:
  sRGB:
    - !<View> {name: Raw, colorspace: raw}
colorspaces:
  - !<ColorSpace> {name: raw, isdata: true}
)");
    AskOk(*player_, {{"cmd", "drop"}, {"paths", {config.string()}}});
    ASSERT_TRUE(ShowInspector()) << player_->Log();
    json panel;
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["stages"]["display_lut"]["row"]; }, panel))
        << panel.dump();
    if (!panel["stages"]["display_lut"].value("open", false)) {
        ASSERT_TRUE(ClickRect(panel["stages"]["display_lut"]["row"]));
        ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["stages"]["display_lut"].value("open", false); }, 20s))
            << panel.dump();
    }
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["colour_status"]; }, panel))
        << "no status line in the Display & LUT stage\n"
        << panel.dump();
    const json line = panel["rects"]["colour_status"];
    const int x0 = line[0].get<int>(), y0 = line[1].get<int>(), x1 = line[2].get<int>(), y1 = line[3].get<int>();
    // Its words stand out from the panel behind them.
    int ink = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(Dir(), screen) || x1 > screen.width || y1 > screen.height) return false;
            const unsigned char* paper = &screen.pixels[(static_cast<size_t>(y0) * screen.width + x0) * 3];
            ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
                    ink += std::abs(p[0] + p[1] + p[2] - paper[0] - paper[1] - paper[2]) > 120;
                }
            return ink > 30;
        },
        20s))
        << ink << " ink pixels in " << line.dump();
    testsupport::PointerToWindowShare(*player_, 0.55, 0.9);
}

}  // namespace
