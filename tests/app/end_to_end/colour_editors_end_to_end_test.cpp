// The Curves and Hue Ranges windows in the running player: opened from the
// Color menu or by "color-panel", a click on the curve plot adds a point the
// picture shows at once and a right click takes it away; a script's curve or
// hue range puts on screen the colour the processor's grade gives, and the
// Hue Ranges window's Reset brings the picture back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "colour/grade_cpu.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

std::array<int, 3> GradedBytes(const GradeRgb& code, const GradingParams& grade) {
    const GradeRgb v = ApplyColorGradingToPixel(code, grade);
    std::array<int, 3> bytes{};
    for (int k = 0; k < 3; ++k) bytes[k] = static_cast<int>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
    return bytes;
}

class ColourEditorsEndToEnd : public testsupport::SuitePlayerTest<ColourEditorsEndToEnd> {
protected:
    static json Editors(const char* which) { return Status()["color_panel"][which]; }

    static std::string Refusal(const json& ask) {
        const std::optional<json> answer = player_->Ask(ask, 20s);
        return answer ? answer->value("reason", "") : "no answer";
    }

    static bool OpenStill(const char* name, const char* colour) {
        const std::filesystem::path still = Dir() / name;
        if (testsupport::RunProgram({"oiiotool", "--pattern", std::string("constant:color=") + colour, "320x240", "3",
                                     "-d", "uint8", "-o", still.string()}) != 0)
            return false;
        AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
        return WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s);
    }

    // The left part of the picture, which the editor windows leave free, on the display.
    static std::optional<std::array<int, 2>> SamplePlace() {
        const json status = Status();
        const json picture = status["viewport"]["picture_rect"];
        const json corner = status["window"]["pos"];
        if (!picture.is_array() || !corner.is_array()) return std::nullopt;
        return std::array<int, 2>{
            corner[0].get<int>() + static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.15),
            corner[1].get<int>() + static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.5)};
    }

    // A click in the middle of a [x0, y0, x1, y1] rectangle of the window.
    static bool ClickCorners(const json& rect) {
        const auto at = testsupport::CentreOnDisplay(*player_, rect);
        return at && testsupport::ClickAt(at->first, at->second);
    }

    // The pointer to (x, y) of the window.
    static void PointerTo(int x, int y) {
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(corner.x + x), std::to_string(corner.y + y)});
    }

    static bool ScreenShows(const std::array<int, 3>& rgb) {
        const auto at = SamplePlace();
        testsupport::Rgb8Picture screen;
        return at && testsupport::GrabScreen(Dir(), screen) &&
               testsupport::CountPixelsNearIn(screen, (*at)[0], (*at)[1], (*at)[0] + 20, (*at)[1] + 20, rgb, 3) > 300;
    }

    // The sampled grey's level on screen, or -1.
    static int ScreenGrey() {
        const auto at = SamplePlace();
        testsupport::Rgb8Picture screen;
        if (!at || !testsupport::GrabScreen(Dir(), screen) || (*at)[0] >= screen.width || (*at)[1] >= screen.height)
            return -1;
        return screen.pixels[(static_cast<size_t>((*at)[1]) * static_cast<size_t>(screen.width) +
                              static_cast<size_t>((*at)[0])) *
                                 3 +
                             1];
    }

    static void KeepScreen(const std::string& name) {
        const char* folder = std::getenv("COLOUR_SCREEN_DIR");
        if (folder == nullptr) return;
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"),
                                 "-frames:v", "1", (std::filesystem::path(folder) / name).string()});
    }

    // Color > the entry holding `word`, where the menu bar reports it.
    static bool ChooseColorMenuEntry(const std::string& word) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (testsupport::ChooseMenuBarEntry(*player_, "Color", word)) return true;
            testsupport::RunProgram({"xdotool", "key", "Escape"});
            testsupport::WaitForDrawnFrames(*player_, 3);
        }
        return false;
    }

    // A click of `button` (1 left, 3 right) at the plot's (x, y) on the ACEScct axes.
    static void ClickPlot(const json& graph, double x, double y, const char* button) {
        const double gx0 = graph[0].get<double>(), gy0 = graph[1].get<double>();
        const double gx1 = graph[2].get<double>(), gy1 = graph[3].get<double>();
        const int sx = static_cast<int>(std::lround(gx0 + x * (gx1 - gx0)));
        const int sy = static_cast<int>(std::lround(gy1 - y * (gy1 - gy0)));
        PointerTo(sx, sy);
        testsupport::WaitForDrawnFrames(*player_, 2);
        testsupport::RunProgram({"xdotool", "click", button});
        testsupport::WaitForDrawnFrames(*player_, 2);
    }
};

TEST_F(ColourEditorsEndToEnd, CurvesWindowFromTheColorMenuEditsTheGradeOnScreen) {
    ASSERT_TRUE(OpenStill("grey.png", "0.5,0.5,0.5"));
    ASSERT_TRUE(WaitFor([] { return ScreenShows({128, 128, 128}); }, 20s));
    EXPECT_EQ(Editors("curves").value("window_open", true), false);
    ASSERT_TRUE(ChooseColorMenuEntry("Curves")) << player_->Log();
    json curves;
    ASSERT_TRUE(WaitFor([&] { return (curves = Editors("curves"))["drawn"].is_object(); }, 20s)) << curves.dump();
    EXPECT_TRUE(curves.value("window_open", false));
    ASSERT_EQ(curves["drawn"]["points"].size(), 2u);
    const json graph = curves["drawn"]["graph"];
    // The picture on screen is measured for the plot's histogram while the window shows.
    EXPECT_TRUE(WaitFor([] { return Editors("curves").value("histogram_samples", 0) > 1000; }, 20s));
    KeepScreen("curves_window.png");

    // A point above the diagonal lifts the grey; a right click on it takes it away.
    ClickPlot(graph, 0.5, 0.85, "1");
    ASSERT_TRUE(WaitFor([] { return Editors("curves")["drawn"]["points"].size() == 3u; }, 20s));
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player_)) << "no menu bar drawn";
    EXPECT_TRUE(WaitFor([] { return ScreenGrey() > 170; }, 20s)) << ScreenGrey();
    KeepScreen("curves_window_point.png");
    ClickPlot(graph, 0.5, 0.85, "3");
    ASSERT_TRUE(WaitFor([] { return Editors("curves")["drawn"]["points"].size() == 2u; }, 20s));
    ASSERT_TRUE(WaitFor([] { return ScreenShows({128, 128, 128}); }, 20s));

    // A script's curve: the screen shows what the processor's grade gives.
    const json set =
        AskOk(*player_, {{"cmd", "set-curve"}, {"channel", "g"}, {"points", {{0, 0}, {0.43, 0.5}, {1, 1}}}});
    EXPECT_EQ(set["curves"]["g"].size(), 3u);
    GradingParams grade;
    GradeCurve& green = grade.curves.channels[kCurveGreen];
    green.count = 3;
    green.points[1] = {0.43f, 0.5f};
    green.points[2] = {1.0f, 1.0f};
    const float code = 128.0f / 255.0f;
    const std::array<int, 3> expected = GradedBytes({code, code, code}, grade);
    EXPECT_GT(expected[1], 150);
    ASSERT_TRUE(WaitFor([&] { return ScreenShows(expected); }, 20s)) << expected[1];
    // The window shows the green curve once its tab is chosen.
    ASSERT_TRUE(ClickCorners(curves["drawn"]["tabs"][2]));
    EXPECT_TRUE(WaitFor([] { return Editors("curves")["drawn"]["points"].size() == 3u; }, 20s));
    AskOk(*player_, {{"cmd", "set-curve"}, {"channel", "G"}, {"reset", true}});
    ASSERT_TRUE(WaitFor([] { return ScreenShows({128, 128, 128}); }, 20s));

    AskOk(*player_, {{"cmd", "color-panel"}, {"curves_window", false}});
    EXPECT_TRUE(WaitFor([] { return Editors("curves")["drawn"].is_null(); }, 20s));
}

TEST_F(ColourEditorsEndToEnd, ScriptRefusalsNameWhatIsWrong) {
    const std::pair<json, std::string> cases[] = {
        {{{"cmd", "set-curve"}, {"reset", true}}, "'channel' must be master, r, g or b"},
        {{{"cmd", "set-curve"}, {"channel", "rgb"}, {"track", "C"}}, "unknown track (A or B)"},
        {{{"cmd", "set-curve"}, {"channel", "rgb"}},
         "'points' ([[x, y], ...], ACEScct 0..1) or 'reset': true is needed"},
        {{{"cmd", "set-curve"}, {"channel", "r"}, {"points", {{0.5, 0.5}, {1, 1}}}},
         "'points' must be 2 to 16 [x, y] pairs in 0..1, from x = 0 to x = 1"},
        {{{"cmd", "set-curve"}, {"channel", "r"}, {"reset", true}, {"points", {{0, 0}, {1, 1}}}},
         "give 'points' or 'reset', not both"},
        {{{"cmd", "set-hue-range"}, {"range", "pinks"}},
         "'range' must be reds, yellows, greens, cyans, blues, magentas, global or all"},
        {{{"cmd", "set-hue-range"}, {"range", "reds"}, {"saturation", 2.5}},
         "'saturation' must be a number from 0 to 2"},
        {{{"cmd", "set-hue-range"}, {"range", "reds"}}, "give 'hue', 'saturation' or 'lightness', or 'reset': true"},
        {{{"cmd", "set-hue-range"}, {"range", "all"}, {"lightness", 0.2}}, "'all' goes with 'reset' only"},
        {{{"cmd", "set-hue-range"}, {"range", "global"}, {"hue", 10}},
         "'global' has the lightness only: the global hue and saturation are the grade's own"},
        {{{"cmd", "color-panel"}, {"hue_ranges_window", "yes"}}, "'hue_ranges_window' must be true or false"},
    };
    for (const auto& [ask, reason] : cases) EXPECT_EQ(Refusal(ask), reason) << ask.dump();
    // Points out of range are clamped, sorted, and a point too near x = 0 is dropped.
    const json kept =
        AskOk(*player_,
              {{"cmd", "set-curve"}, {"channel", "b"}, {"track", "A"}, {"points", {{1, 1}, {-0.2, 0}, {0.005, 0.2}}}});
    EXPECT_EQ(kept["curves"]["b"], json::parse("[[0.0, 0.0], [1.0, 1.0]]"));
}

TEST_F(ColourEditorsEndToEnd, HueRangesFromAScriptShowAndTheWindowsResetTakesThemBack) {
    ASSERT_TRUE(OpenStill("red.png", "0.8,0.2,0.2"));
    const GradeRgb red{204.0f / 255.0f, 51.0f / 255.0f, 51.0f / 255.0f};
    const std::array<int, 3> plain = GradedBytes(red, GradingParams{});
    ASSERT_TRUE(WaitFor([&] { return ScreenShows(plain); }, 20s));
    const json set = AskOk(*player_, {{"cmd", "set-hue-range"}, {"range", "reds"}, {"saturation", 0.2}, {"hue", 20}});
    EXPECT_FLOAT_EQ(set["hue_ranges"]["reds"].value("saturation", 0.0f), 0.2f);
    GradingParams grade;
    grade.ranges.ranges[kHueRangeReds] = {20.0f, 0.2f, 0.0f};
    const std::array<int, 3> faded = GradedBytes(red, grade);
    ASSERT_GT(plain[0] - faded[0], 20);
    ASSERT_TRUE(WaitFor([&] { return ScreenShows(faded); }, 20s)) << faded[0] << " " << faded[1] << " " << faded[2];

    AskOk(*player_, {{"cmd", "color-panel"}, {"hue_ranges_window", true}});
    json hue;
    ASSERT_TRUE(WaitFor([&] { return (hue = Editors("hue_ranges"))["drawn"].is_object(); }, 20s)) << hue.dump();
    EXPECT_EQ(hue.value("selected_window", ""), "global");
    KeepScreen("hue_ranges_window.png");
    // The range selector lists Reds, marked as changed, and no other range
    // so; the list is placed over its first frames, so it is read once it
    // holds still.
    ASSERT_TRUE(ClickCorners(hue["drawn"]["selector"]));
    const json list = testsupport::SettledRect(*player_, [](json& status) {
        const json entries = status["color_panel"]["hue_ranges"]["drawn"].value("list", json::array());
        return entries.empty() ? json() : entries;
    });
    ASSERT_TRUE(list.is_array()) << Editors("hue_ranges").dump();
    json reds;
    for (const json& entry : list) {
        if (entry.value("name", "") == "reds") reds = entry;
        else
            EXPECT_FALSE(entry.value("changed", true)) << entry.dump();
    }
    KeepScreen("hue_ranges_selector.png");
    ASSERT_TRUE(reds.is_object()) << list.dump();
    EXPECT_TRUE(reds.value("changed", false)) << reds.dump();
    const auto at = testsupport::CentreOnDisplay(*player_, reds["rect"]);
    ASSERT_TRUE(at.has_value());
    testsupport::HoverAndClick(*player_, at->first, at->second);
    ASSERT_TRUE(WaitFor([] { return Editors("hue_ranges").value("selected_window", "") == "reds"; }, 20s))
        << reds.dump() << " in " << Editors("hue_ranges").dump();
    ASSERT_TRUE(ClickCorners(hue["drawn"]["reset"]));
    EXPECT_TRUE(WaitFor([&] { return ScreenShows(plain); }, 20s));
}

}  // namespace
