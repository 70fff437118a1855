// A settings card at 1280x720 and 1920x1080 in each theme: the value of a
// slider stretched to the card's width (Preferences > Trackers, "Keep
// downloaded previews (days)") ends inside the card with the margin its
// label keeps at the left, never against the card's right border.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Rgb = std::array<int, 3>;

bool Unlike(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
}

// How far the last mark right of the track (the value) lies from the card's
// right border, in screen pixels: the border is the first column right of
// the track that differs from the card's fill just above the row, where
// nothing else is drawn. -1 when no border or no value is found.
int ValueMarginToBorder(const testsupport::Rgb8Picture& screen, int track_right, int top, int bottom) {
    const int above = top - 6;
    const Rgb fill = testsupport::ScreenPixelAt(screen, track_right + 3, above);
    int border = -1;
    for (int x = track_right + 3; x < screen.width; ++x)
        if (Unlike(testsupport::ScreenPixelAt(screen, x, above), fill)) {
            border = x;
            break;
        }
    int last_mark = -1;
    for (int x = track_right + 1; border > 0 && x < border; ++x)
        for (int y = top; y < bottom; ++y)
            if (Unlike(testsupport::ScreenPixelAt(screen, x, y), fill)) last_mark = x;
    return border > 0 && last_mark > 0 ? border - last_mark - 1 : -1;
}

TEST(CardEdgesEndToEnd, ASlidersValueKeepsOffTheCardsRightBorderInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "card_edges.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Edit", "Preferences..."}));
            json prefs, match;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                    return prefs.contains("search");
                },
                20s));
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const json search = prefs["search"];
            testsupport::RunProgram(
                {"xdotool", "mousemove",
                 std::to_string(window->x +
                                static_cast<int>((search["x0"].get<double>() + search["x1"].get<double>()) / 2)),
                 std::to_string(window->y +
                                static_cast<int>((search["y0"].get<double>() + search["y1"].get<double>()) / 2)),
                 "click", "1"});
            testsupport::WaitForDrawnFrames(look.player, 2);
            testsupport::RunProgram({"xdotool", "type", "--delay", "40", "keep downloaded"});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(look.player, 2);
                        prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                        for (const json& m : prefs.value("matched", json::array()))
                            if (m["label"] == "Keep downloaded previews (days)") match = m["rect"];
                        return prefs["section"] == "trackers" && match.is_object();
                    },
                    20s))
                    << prefs.dump();
                testsupport::KeepScreenGrab(look.work, std::string("card_edges_") + theme + "_" + look.size);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                // The search's highlight rings the track by 4 pixels; the value starts past it.
                const int margin =
                    ValueMarginToBorder(screen, window->x + static_cast<int>(match["x1"].get<double>()) + 5,
                                        window->y + static_cast<int>(match["y0"].get<double>()),
                                        window->y + static_cast<int>(match["y1"].get<double>()));
                EXPECT_GE(margin, 8) << "the value against the card's border: " << match.dump();
            }
        });
}

}  // namespace
