// A slider's value never lies under its grab: the guides menu's "Mask
// Opacity" at 60 %, in each theme at 1280x720 and at 1920x1080, shows its
// grab inside the track, no letter in the track, and its value beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

using SliderRgb = std::array<int, 3>;

int SliderLuma(const SliderRgb& c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }

bool SameColour(const SliderRgb& a, const SliderRgb& b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 6) return false;
    return true;
}

// The track of a horizontal slider, `item` being its frame: the grab's
// columns (whose pixel just inside the frame's top differs from the frame's
// fill), the pixels of the text rows elsewhere in the track that differ from
// the fill (a letter drawn in the track), and the pixels beside the track,
// where the value stands, that stand apart from the menu's fill by `apart`.
struct TrackReading {
    int grab_columns = 0;
    int strokes_in_track = 0;
    int strokes_beside = 0;
};

TrackReading ReadTrack(const testsupport::Rgb8Picture& screen, const testsupport::Box& item, int apart) {
    TrackReading reading;
    const int top = item.y + 3;
    const SliderRgb fill = testsupport::ScreenPixelAt(screen, item.x + 6, top);
    std::vector<bool> grab(static_cast<std::size_t>(item.w), false);
    for (int x = item.x + 4; x < item.x + item.w - 4; ++x)
        grab[static_cast<std::size_t>(x - item.x)] = !SameColour(testsupport::ScreenPixelAt(screen, x, top), fill);
    reading.grab_columns = static_cast<int>(std::count(grab.begin(), grab.end(), true));
    // The grab's rounded edges blend into the fill: two columns either side count as the grab's.
    const auto near_grab = [&](int x) {
        for (int d = -2; d <= 2; ++d) {
            const int at = x - item.x + d;
            if (at >= 0 && at < item.w && grab[static_cast<std::size_t>(at)]) return true;
        }
        return false;
    };
    for (int x = item.x + 4; x < item.x + item.w - 4; ++x)
        for (int y = item.y + item.h / 4; y < item.y + item.h * 3 / 4; ++y)
            if (!near_grab(x) && !SameColour(testsupport::ScreenPixelAt(screen, x, y), fill))
                ++reading.strokes_in_track;
    const SliderRgb menu = testsupport::ScreenPixelAt(screen, item.x + item.w + 2, item.y + 1);
    for (int x = item.x + item.w + 2; x < item.x + item.w + 2 * item.h + 4; ++x)
        for (int y = item.y + item.h / 4; y < item.y + item.h * 3 / 4; ++y)
            if (std::abs(SliderLuma(testsupport::ScreenPixelAt(screen, x, y)) - SliderLuma(menu)) >= apart)
                ++reading.strokes_beside;
    return reading;
}

// An entry of the open Guides submenu as the menu bar lists it: [x0, y0, x1, y1].
json GuidesItem(testsupport::PlayerProcess& player, const char* name) {
    return testsupport::MenuBarItemRect(testsupport::AskOk(player, {{"cmd", "status"}}), name);
}

void HoverCentre(testsupport::PlayerProcess& player, double x, double y) {
    testsupport::PointerToInWindow(player, static_cast<int>(x), static_cast<int>(y));
    testsupport::WaitForDrawnFrames(player, 2);
}

TEST(SliderValueEndToEnd, TheValueStandsBesideTheTrackAndNeverUnderTheGrab) {
    testsupport::AtEachScreenSize(
        "slider_value_grey.mp4", "color=c=0x707070:s=320x180:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path& work = look.work;
            const std::string& size = look.size;
            testsupport::AskOk(player, {{"cmd", "set-guides"}, {"opacity", 60}});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                testsupport::WaitForDrawnFrames(player, 2);
                // View, then its Guides submenu; View is clicked again when its menu did not open.
                json slider;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        const json view = testsupport::AskOk(player, {{"cmd", "status"}})
                                              .value("/menu_bar/items/View/rect"_json_pointer, json());
                        if (!view.is_array()) return false;
                        HoverCentre(player, (view[0].get<double>() + view[2].get<double>()) / 2,
                                    (view[1].get<double>() + view[3].get<double>()) / 2);
                        testsupport::RunProgram({"xdotool", "click", "1"});
                        json guides;
                        if (!testsupport::WaitFor(
                                [&] {
                                    guides = testsupport::AskOk(player, {{"cmd", "status"}})
                                                 .value("/menu_bar/items/Guides/rect"_json_pointer, json());
                                    return guides.is_array();
                                },
                                5s))
                            return false;
                        HoverCentre(player, (guides[0].get<double>() + guides[2].get<double>()) / 2,
                                    (guides[1].get<double>() + guides[3].get<double>()) / 2);
                        return testsupport::WaitFor(
                            [&] { return (slider = GuidesItem(player, "Mask Opacity")).is_array(); }, 5s);
                    },
                    40s))
                    << testsupport::AskOk(player, {{"cmd", "status"}})["menu_bar"].dump();
                testsupport::WaitForDrawnFrames(player, 2);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(work, screen));
                testsupport::KeepScreenGrab(work, std::string("guides_slider_") + theme + "_" + size);
                const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
                const int x0 = static_cast<int>(slider[0].get<double>()),
                          y0 = static_cast<int>(slider[1].get<double>());
                const testsupport::Box item{corner.x + x0, corner.y + y0,
                                            static_cast<int>(slider[2].get<double>()) - x0,
                                            static_cast<int>(slider[3].get<double>()) - y0};
                const TrackReading track = ReadTrack(screen, item, 60);
                EXPECT_GT(track.grab_columns, 3) << "no grab found in " << slider.dump();
                EXPECT_EQ(track.strokes_in_track, 0) << "letters drawn in the track: " << slider.dump();
                EXPECT_GE(track.strokes_beside, 6) << "no value beside the track: " << slider.dump();
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                ASSERT_TRUE(testsupport::WaitFor([&] { return GuidesItem(player, "Mask Opacity").is_null(); }, 10s));
            }
        });
}

}  // namespace
