// A slider's value stays readable where its grab lies under it: the guides
// menu's "Mask Opacity" at 60 % puts the grab under the "%", and in each
// theme at 1280x720 and at 1920x1080 the strokes there stand out from the
// grab (light text on the dark theme's light grab did not).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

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

// The grab of a horizontal slider in its frame's left part of `item` (the
// label follows on the right): the columns whose pixel just inside the
// frame's top differs from the frame's own fill, and of those, the pixels of
// the text rows whose lightness stands apart from the grab's by `apart`.
struct GrabReading {
    int columns = 0;
    int strokes_apart = 0;
};

GrabReading ReadGrab(const testsupport::Rgb8Picture& screen, const testsupport::Box& item, int apart) {
    GrabReading reading;
    const int top = item.y + 3;
    const SliderRgb frame = testsupport::ScreenPixelAt(screen, item.x + 6, top);
    for (int x = item.x + 4; x < item.x + item.w / 2; ++x) {
        const SliderRgb grab = testsupport::ScreenPixelAt(screen, x, top);
        if (SameColour(grab, frame)) continue;
        ++reading.columns;
        for (int y = item.y + item.h / 4; y < item.y + item.h * 3 / 4; ++y)
            if (std::abs(SliderLuma(testsupport::ScreenPixelAt(screen, x, y)) - SliderLuma(grab)) >= apart)
                ++reading.strokes_apart;
    }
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

TEST(SliderValueEndToEnd, TheValueUnderTheGrabReadsInEachThemeAtBothSizes) {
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
                const GrabReading grab = ReadGrab(screen, item, 100);
                EXPECT_GT(grab.columns, 3) << "no grab found in " << slider.dump();
                EXPECT_GE(grab.strokes_apart, 6)
                    << "the value's strokes over the grab do not stand out: " << slider.dump();
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                ASSERT_TRUE(testsupport::WaitFor([&] { return GuidesItem(player, "Mask Opacity").is_null(); }, 10s));
            }
        });
}

}  // namespace
