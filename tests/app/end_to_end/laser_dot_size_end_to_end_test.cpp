// The laser pointer's size is in pixels of a 1080-line picture: on a
// 1080-line plate the dot seen on screen is that many pixels across at
// zoom 1, and it keeps its share of the picture at other zooms. Measured off
// the screen at 1280x720 and at 1920x1080.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr float kLaserSize = 10.5f;

// The widest run, across the row through (cx, cy), of pixels the green dot
// lifts clearly above the grey picture: its visible width.
int GreenWidthAcross(const testsupport::Rgb8Picture& screen, int cx, int cy) {
    int widest = 0;
    for (int y = std::max(cy - 40, 0); y < std::min(cy + 40, screen.height); ++y) {
        int run = 0;
        for (int x = std::max(cx - 60, 0); x < std::min(cx + 60, screen.width); ++x) {
            const std::array<int, 3> p = testsupport::ScreenPixelAt(screen, x, y);
            run = p[1] - std::max(p[0], p[2]) > 127 ? run + 1 : 0;  // at least half the dot's colour
            widest = std::max(widest, run);
        }
    }
    return widest;
}

TEST(LaserDotSizeEndToEnd, TheDotIsItsSizeOfA1080LinePictureAtEveryZoom) {
    testsupport::AtEachScreenSize(
        "laser_grey_1080.mp4", "color=c=0x505050:s=1920x1080:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            testsupport::AskOk(player, {{"cmd", "set-tool"}, {"tool", "laser"}});
            // The clip on screen first: opening, it is fitted to the window,
            // which would undo a zoom asked before.
            testsupport::PicturePlace place;
            ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s));
            for (const double zoom : {1.0, 0.5, 2.0}) {
                testsupport::AskOk(player, {{"cmd", "zoom"}, {"value", zoom}});
                json viewport;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        viewport = testsupport::AskOk(player, {{"cmd", "status"}})["viewport"];
                        const json& picture = viewport["picture_rect"];
                        return std::abs(viewport.value("zoom", 0.0) - zoom) < 1e-3 && picture.is_array() &&
                               picture.size() == 4 && std::abs(picture[3].get<double>() - 1080.0 * zoom) < 2.0;
                    },
                    20s))
                    << viewport.dump();
                const float expected = kLaserSize * static_cast<float>(zoom);
                int width = 0;
                EXPECT_TRUE(testsupport::WaitFor(
                    [&] {
                        // The pointer over the middle of the part of the picture in
                        // sight, placed again each look as the window may still settle.
                        const auto window = testsupport::WindowBox();
                        if (!window) return false;
                        const int cx = window->x + window->w / 2 - 40, cy = window->y + window->h / 3;
                        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(cx), std::to_string(cy)});
                        testsupport::WaitForDrawnFrames(player, 2);
                        testsupport::Rgb8Picture screen;
                        if (!testsupport::GrabScreen(look.work, screen)) return false;
                        width = GreenWidthAcross(screen, cx, cy);
                        return std::abs(static_cast<float>(width) - expected) <= std::max(2.0f, 0.15f * expected);
                    },
                    20s))
                    << "zoom " << zoom << ": the dot is " << width << " px across, not " << expected << "; picture "
                    << testsupport::AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"].dump();
                testsupport::KeepScreenGrab(
                    look.work, "laser_dot_zoom" + std::to_string(static_cast<int>(zoom * 10)) + "_" + look.size);
            }
        },
        [](const std::filesystem::path& profile) {
            testsupport::WriteWholeFile(profile / "session_config.json",
                                        R"({"laser_size": 10.5, "laser_color": [0.0, 1.0, 0.0, 1.0]})");
        });
}

}  // namespace
