// The A/B wipe divider over pictures of every brightness, at 1280x720 and
// 1920x1080: its line and its handle's ring stand out from a dark, a
// mid-grey and a white picture (a white line vanished on white), and while
// the handle is dragged the line shows the accent, in every theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace wipe_line_look_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;
using Rgb = std::array<int, 3>;

// Three upright bands, dark, mid-grey and white, on A and on B alike, so
// the wipe shows one flat picture on both sides of its line.
constexpr const char* kBands =
    "color=c=0x050505:s=360x180:r=24:d=1,drawbox=x=120:y=0:w=120:h=180:color=0x808080:t=fill,"
    "drawbox=x=240:y=0:w=120:h=180:color=0xffffff:t=fill";

struct Band {
    const char* name;
    double position;  // the wipe at the band's middle
};
constexpr Band kBandsOfThePicture[] = {{"dark", 1.0 / 6.0}, {"mid-grey", 0.5}, {"white", 5.0 / 6.0}};

double Luminance(const Rgb& c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Text(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The wipe where its line and handle stand on screen.
struct WipeOnScreen {
    int line_x = 0, top = 0, bottom = 0;
    int handle_x = 0, handle_y = 0, radius = 0;
};

std::optional<WipeOnScreen> WipeAt(PlayerProcess& player, const testsupport::Box& window) {
    const json status = Status(player);
    const json& wipe = status["wipe"];
    if (!wipe.is_object() || !wipe["line"].is_array() || !wipe["handle"].is_array()) return std::nullopt;
    const double scale = status.value("/window/ui_scale"_json_pointer, 1.0);
    return WipeOnScreen{
        window.x + Round(wipe["line"][0].get<double>()),   window.y + Round(wipe["line"][1].get<double>()),
        window.y + Round(wipe["line"][3].get<double>()),   window.x + Round(wipe["handle"][0].get<double>()),
        window.y + Round(wipe["handle"][1].get<double>()), Round(20.0 * scale)};
}

// The strongest contrast with the picture beside it of the pixels across
// the upright line at height y.
double LineContrastAt(const testsupport::Rgb8Picture& screen, int x, int y, std::string& seen) {
    const Rgb ground = testsupport::ScreenPixelAt(screen, x - 14, y);
    double best = 1.0;
    for (int dx = -3; dx <= 3; ++dx)
        best = std::max(best, Contrast(testsupport::ScreenPixelAt(screen, x + dx, y), ground));
    seen += "line on " + Text(ground) + " at " + std::to_string(best) + "; ";
    return best;
}

// The same across the handle's ring, left and right of its centre, where no line passes.
double RingContrast(const testsupport::Rgb8Picture& screen, const WipeOnScreen& wipe, std::string& seen) {
    double weakest = 21.0;
    for (int side : {-1, 1}) {
        const Rgb ground = testsupport::ScreenPixelAt(screen, wipe.handle_x + side * (wipe.radius + 14), wipe.handle_y);
        double best = 1.0;
        for (int d = wipe.radius - 3; d <= wipe.radius + 3; ++d)
            best = std::max(
                best, Contrast(testsupport::ScreenPixelAt(screen, wipe.handle_x + side * d, wipe.handle_y), ground));
        seen += "ring on " + Text(ground) + " at " + std::to_string(best) + "; ";
        weakest = std::min(weakest, best);
    }
    return weakest;
}

bool MovePointer(int x, int y) {
    return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) == 0;
}

// Compare on with B the same bands, in the wipe, with the line shown.
void CompareTheBands(testsupport::ScreenSizeLook& look) {
    AskOk(look.player, {{"cmd", "set-track-b"}, {"path", look.clip}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json track_b = Status(look.player)["track_b"];
            return !track_b.value("path", "").empty() && track_b.value("shown_frame", -1) >= 0;
        },
        30s))
        << Status(look.player)["track_b"].dump() << look.player.Log();
    AskOk(look.player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(look.player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    ASSERT_TRUE(Status(look.player)["timeline_ui"]["ab_wipe"].value("shown", false)) << "the wipe line is unticked";
}

// The screen with the handle shown whole: the pointer moves over the
// picture, away from the divider, and the grab counts once the handle has
// faded in and is still whole after it. The pointer moves at every look:
// the fade in takes eight frames however long they take, and the handle
// fades out once the pointer has rested 1.5 s, which on a busy machine
// comes first.
bool GrabWithTheHandleShown(testsupport::ScreenSizeLook& look, double position, testsupport::Rgb8Picture& screen) {
    const json picture = Status(look.player)["wipe"]["picture"];
    const testsupport::Box window = testsupport::WindowBox().value_or(testsupport::Box{});
    const double u = position < 0.5 ? position + 0.3 : position - 0.3;
    const int x = window.x + Round(picture[0].get<double>() + u * picture[2].get<double>());
    const int y = window.y + Round(picture[1].get<double>() + 0.85 * picture[3].get<double>());
    const auto faded_in = [&] { return Status(look.player)["timeline_ui"]["ab_wipe"].value("alpha", 0.0) >= 1.0; };
    int nudge = 0;
    return WaitFor(
        [&] {
            MovePointer(x + (++nudge % 2), y);
            return faded_in() && testsupport::GrabScreen(look.work, screen) && faded_in();
        },
        30s);
}

TEST(WipeLineLookEndToEnd, TheLineAndItsHandleReadOnDarkMidGreyAndWhitePictures) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize("wipe_line_bands.mp4", kBands, {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
        ASSERT_NO_FATAL_FAILURE(CompareTheBands(look));
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        for (const Band& band : kBandsOfThePicture) {
            SCOPED_TRACE(band.name);
            AskOk(look.player, {{"cmd", "set-wipe"}, {"position", band.position}, {"angle", 0}});
            ASSERT_TRUE(WaitFor(
                [&] {
                    return std::fabs(Status(look.player).value("/wipe/swipe"_json_pointer, -1.0) - band.position) <
                           1e-3;
                },
                20s));
            const std::optional<WipeOnScreen> wipe = WipeAt(look.player, *window);
            ASSERT_TRUE(wipe.has_value()) << Status(look.player)["wipe"].dump();
            testsupport::Rgb8Picture screen;
            ASSERT_TRUE(GrabWithTheHandleShown(look, band.position, screen));
            testsupport::KeepScreenGrab(look.work, std::string("wipe_line_") + band.name + "_" + look.size);
            std::string seen;
            for (double v : {0.2, 0.35})
                EXPECT_GE(LineContrastAt(screen, wipe->line_x, Round(wipe->top + v * (wipe->bottom - wipe->top)), seen),
                          3.0)
                    << seen;
            EXPECT_GE(RingContrast(screen, *wipe, seen), 3.0) << seen;
        }
    });
}

// Blue enough to be the accent (a light blue), not the line's white.
bool ShowsTheAccent(const testsupport::Rgb8Picture& screen, int x, int y, std::string& seen) {
    for (int dx = -2; dx <= 2; ++dx) {
        const Rgb c = testsupport::ScreenPixelAt(screen, x + dx, y);
        seen += Text(c) + " ";
        if (c[2] > 180 && c[2] - c[0] > 60) return true;
    }
    return false;
}

TEST(WipeLineLookEndToEnd, TheDraggedLineShowsTheAccentInEveryTheme) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize("wipe_line_bands.mp4", kBands, {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
        ASSERT_NO_FATAL_FAILURE(CompareTheBands(look));
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        for (const char* theme : {"dark", "light", "neon"}) {
            SCOPED_TRACE(theme);
            AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
            AskOk(look.player, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 2));
            const std::optional<WipeOnScreen> start = WipeAt(look.player, *window);
            ASSERT_TRUE(start.has_value());
            ASSERT_TRUE(MovePointer(start->handle_x, start->handle_y));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 2));
            ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousedown", "1"}), 0);
            ASSERT_TRUE(MovePointer(start->handle_x + 10, start->handle_y));
            ASSERT_TRUE(MovePointer(start->handle_x + 20, start->handle_y));
            const bool moving =
                WaitFor([&] { return Status(look.player).value("/wipe/moving"_json_pointer, false); }, 20s);
            std::optional<WipeOnScreen> held;
            testsupport::Rgb8Picture screen;
            const bool grabbed = moving && testsupport::WaitForDrawnFrames(look.player, 2) &&
                                 (held = WipeAt(look.player, *window)).has_value() &&
                                 testsupport::GrabScreen(look.work, screen);
            testsupport::KeepScreenGrab(look.work, std::string("wipe_line_dragged_") + theme + "_" + look.size);
            testsupport::RunProgram({"xdotool", "mouseup", "1"});
            ASSERT_TRUE(moving) << Status(look.player)["wipe"].dump();
            ASSERT_TRUE(grabbed);
            std::string seen;
            EXPECT_TRUE(
                ShowsTheAccent(screen, held->line_x, Round(held->top + 0.25 * (held->bottom - held->top)), seen))
                << "the dragged line shows " << seen;
            ASSERT_TRUE(WaitFor([&] { return !Status(look.player).value("/wipe/dragging"_json_pointer, true); }, 20s));
        }
    });
}

}  // namespace wipe_line_look_end_to_end
