// The bars and readouts that float over the picture stand on opaque cards:
// the Essential drawing toolbar, the Steps strip and the paint bar look the
// same, pixel for pixel, over a picture and over its negative, in every theme
// at 1280x720 and 1920x1080 (translucent, the stripes under them showed
// through); the pixel readout's card is one colour over the stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace viewer_bars_opaque_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Upright white stripes on black, turned to their negative from frame 12.
constexpr const char* kStripes =
    "color=c=black:s=320x180:r=24:d=1,drawgrid=w=20:h=180:t=10:c=white,negate=enable=gte(n\\,12)";

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4 && rect[0].is_number(); }

// The screen once frame `index` is on it.
bool GrabFrame(testsupport::ScreenSizeLook& look, int index, testsupport::Rgb8Picture& screen) {
    AskOk(look.player, {{"cmd", "seek"}, {"frame", index}});
    return WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(look.player, 3);
            return Status(look.player).value("/playback/currentFrame"_json_pointer, -1) == index &&
                   testsupport::GrabScreen(look.work, screen);
        },
        30s);
}

// Where the two grabs differ inside `rect` (window pixels), `inset_x` in
// from its sides; empty when they agree to within the video's noise.
std::string Differences(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b,
                        const testsupport::Box& window, const json& rect, int inset_x) {
    const int x0 = window.x + static_cast<int>(std::ceil(rect[0].get<double>())) + inset_x;
    const int x1 = window.x + static_cast<int>(rect[2].get<double>()) - inset_x;
    const int y0 = window.y + static_cast<int>(std::ceil(rect[1].get<double>())) + 1;
    const int y1 = window.y + static_cast<int>(rect[3].get<double>()) - 1;
    int count = 0;
    std::string first;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = testsupport::ScreenPixelAt(a, x, y), q = testsupport::ScreenPixelAt(b, x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(p[c] - q[c]));
            if (most <= 8) continue;
            if (count++ == 0) first = "at " + std::to_string(x) + "," + std::to_string(y);
        }
    return count == 0 ? "" : std::to_string(count) + " pixels, first " + first;
}

using BarRect = json (*)(PlayerProcess& player);

json ToolbarRect(PlayerProcess& player) {
    return Status(player).value("/ui_level_ui/essential/toolbar/bar"_json_pointer, json());
}

// The strip's own window: from its first step to Grid, as high as its buttons.
json StepsStripRect(PlayerProcess& player) {
    const json bar = AskOk(player, {{"cmd", "steps"}, {"action", "status"}}).value("bar", json());
    if (!bar.is_object() || !IsRect(bar.value("grid", json())) || bar["buttons"].empty()) return nullptr;
    const json first = bar["buttons"][0], grid = bar["grid"];
    return json::array({first[0], first[1], grid[2], grid[3]});
}

json PaintBarRect(PlayerProcess& player) { return Status(player).value("/paint_bar/rect"_json_pointer, json()); }

struct Bar {
    const char* name;
    const char* level;
    BarRect rect;
    double rounding;  // of its window's corners, at scale 1
};

TEST(ViewerBarsOpaqueEndToEnd, TheBarsOverThePictureHideItInEveryTheme) {
    testsupport::AtEachScreenSize("viewer_bars_stripes.mp4", kStripes, {}, [](testsupport::ScreenSizeLook& look) {
        PlayerProcess& player = look.player;
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        // The picture covers the viewer, up to its top where the bars float.
        AskOk(player, {{"cmd", "zoom"}, {"value", 6}});
        const double scale = Status(player).value("/window/ui_scale"_json_pointer, 1.0);
        for (const Bar& bar :
             {Bar{"toolbar", "essential", ToolbarRect, 12.0}, Bar{"steps strip", "complete", StepsStripRect, 0.0},
              Bar{"paint bar", "complete", PaintBarRect, 8.0}}) {
            AskOk(player, {{"cmd", "set-ui-level"}, {"value", bar.level}});
            AskOk(player, {{"cmd", "view"}, {"layout", bar.rect == StepsStripRect ? "steps" : "picture"}});
            AskOk(player, {{"cmd", "set-tool"}, {"tool", bar.rect == PaintBarRect ? "brush" : "none"}});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(bar.name) + " " + theme + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                json rect;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(player, 2);
                        return IsRect(rect = bar.rect(player));
                    },
                    30s));
                testsupport::Rgb8Picture stripes, negative;
                ASSERT_TRUE(GrabFrame(look, 0, stripes));
                ASSERT_TRUE(GrabFrame(look, 12, negative));
                testsupport::KeepScreenGrab(look.work,
                                            std::string("viewer_bar_") + bar.level + "_" + theme + "_" + look.size);
                ASSERT_EQ(bar.rect(player), rect) << "the bar moved between the grabs";
                const int corners = static_cast<int>(std::ceil(bar.rounding * scale));
                EXPECT_EQ(Differences(stripes, negative, *window, rect, corners), "") << rect;
            }
        }
    });
}

// The toolbar's "A|B" is letters, not lines: off and on, they read on their
// button at body-text contrast.
TEST(ViewerBarsOpaqueEndToEnd, TheCompareButtonsLettersReadOffAndOnInEveryTheme) {
    testsupport::AtEachScreenSize("viewer_bars_stripes.mp4", kStripes, {}, [](testsupport::ScreenSizeLook& look) {
        PlayerProcess& player = look.player;
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
        for (const bool on : {false, true}) {
            AskOk(player, {{"cmd", "set-ab-mode"}, {"value", on}});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(on ? "on " : "off ") + theme + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                json button;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(player, 2);
                        const json status = Status(player);
                        button = status.value("/ui_level_ui/essential/toolbar/compare"_json_pointer, json());
                        return IsRect(button) && status.value("/playback/ab_mode"_json_pointer, !on) == on;
                    },
                    30s))
                    << button;
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                testsupport::KeepScreenGrab(
                    look.work, std::string("compare_button_") + (on ? "on_" : "off_") + theme + "_" + look.size);
                const int x0 = static_cast<int>(button[0].get<double>()) + 3;
                const int y0 = static_cast<int>(button[1].get<double>()) + 3;
                const testsupport::Box inside{window->x + x0, window->y + y0,
                                              static_cast<int>(button[2].get<double>()) - 3 - x0,
                                              static_cast<int>(button[3].get<double>()) - 3 - y0};
                EXPECT_GE(testsupport::WordsContrast(screen, inside), 4.5) << button;
            }
        }
    });
}

// How far any one channel varies over [x0, x1) x [y0, y1) of the screen.
int Spread(const testsupport::Rgb8Picture& screen, int x0, int x1, int y0, int y1) {
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = testsupport::ScreenPixelAt(screen, x, y);
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], static_cast<int>(p[c]));
                high[c] = std::max(high[c], static_cast<int>(p[c]));
            }
        }
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, high[c] - low[c]);
    return most;
}

// The readout beside a resting pointer covers white and black stripes; the
// band of its card above the values is one colour.
TEST(ViewerBarsOpaqueEndToEnd, ThePixelReadoutsCardHidesTheStripesUnderIt) {
    testsupport::AtEachScreenSize(
        "viewer_readout_stripes.mp4", kStripes, {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
            testsupport::PicturePlace place;
            ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s));
            const std::array<int, 2> at = place.At(0.5, 0.5);
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                json probe;
                testsupport::Rgb8Picture screen;
                // A pointer that moved shows the values again once it rests.
                ASSERT_TRUE(WaitFor(
                    [&] {
                        testsupport::RunProgram(
                            {"xdotool", "mousemove", std::to_string(at[0] + 1), std::to_string(at[1])});
                        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(at[0]), std::to_string(at[1])});
                        const bool shown = WaitFor(
                            [&] {
                                probe = Status(player).value("/viewport/pixel_probe"_json_pointer, json());
                                return probe.value("shown", false);
                            },
                            5s);
                        return shown && testsupport::GrabScreen(look.work, screen) &&
                               Status(player).value("/viewport/pixel_probe"_json_pointer, json()) == probe;
                    },
                    60s))
                    << probe;
                testsupport::KeepScreenGrab(look.work, std::string("pixel_readout_") + theme + "_" + look.size);
                const json& rect = probe["rect"];
                const int x0 = place.corner[0] + static_cast<int>(std::ceil(rect[0].get<double>()));
                const int x1 = place.corner[0] + static_cast<int>(rect[2].get<double>());
                const int y0 = place.corner[1] + static_cast<int>(std::ceil(rect[1].get<double>()));
                // Clear of the rounded corners and of the letters, 4 pixels in.
                EXPECT_LE(Spread(screen, x0 + 4, x1 - 4, y0 + 1, y0 + 3), 8) << rect;
            }
        });
}

}  // namespace viewer_bars_opaque_end_to_end
