// The cards over the picture, in each theme at 1280x720 and 1920x1080: the
// technical check's card stands in the notice layer at the viewer's bottom,
// so the picture's top (where a plate carries its timecode) stays seen, whole
// inside the viewer, clear of the paint bar, with the toasts above it; the
// paint mode's banner has its card's pad above its letters as below them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"

namespace picture_cards_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

json Status(testsupport::PlayerProcess& player) { return testsupport::AskOk(player, {{"cmd", "status"}}); }

json CheckCard(testsupport::PlayerProcess& player) {
    return Status(player).value("/technical_check/card"_json_pointer, json());
}

// The rows of the banner's card above its letters: from the card's first row
// (most of the span in the card's fill) to the first row holding a letter,
// over the banner's first letters.
int PadAboveLetters(const testsupport::Rgb8Picture& screen, int x0, int y0, int y1) {
    const std::array<int, 3> fill{14, 14, 16};  // the info line's cards, whatever the theme
    constexpr int kSpan = 60;
    int card_top = -1;
    for (int y = y0; y < y1; ++y) {
        int filled = 0, lit = 0;
        for (int x = x0; x < x0 + kSpan; ++x) {
            const std::array<int, 3> c = testsupport::ScreenPixelAt(screen, x, y);
            if (std::abs(c[0] - fill[0]) + std::abs(c[1] - fill[1]) + std::abs(c[2] - fill[2]) <= 6) ++filled;
            else if ((c[0] * 3 + c[1] * 6 + c[2]) / 10 > 80)
                ++lit;
        }
        if (card_top < 0 && filled > kSpan / 2) card_top = y;
        if (card_top >= 0 && lit > 0) return y - card_top;
    }
    return -1;
}

TEST(PictureCardsEndToEnd, TheCheckStandsInTheNoticeLayerAndTheBannerHasItsPadInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "picture_cards_bars.mp4", "testsrc=s=320x180:r=24:d=1", {"xwininfo"}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                testsupport::AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
                // Test bars hold clipped whites: the check has a finding to show.
                json card, status;
                ASSERT_TRUE(testsupport::WaitFor([&] { return IsRect(card = CheckCard(player)); }, 60s))
                    << Status(player)["technical_check"].dump();
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        status = Status(player);
                        card = status.value("/technical_check/card"_json_pointer, json());
                        const json bar = status.value("/paint_bar/rect"_json_pointer, json());
                        // The info line shows the tool's banner from a drawn frame of its own.
                        const bool banner =
                            !status["viewport"]["info_line_state"].value("banner", std::string()).empty();
                        return IsRect(card) && IsRect(bar) && !Overlap(card, bar) && banner;
                    },
                    30s))
                    << "the card lies under the paint bar, or no banner: " << card.dump() << " "
                    << status.value("/paint_bar/rect"_json_pointer, json()).dump();
                const json picture = status["viewport"]["picture_rect"];  // x, y, width, height
                const double top = picture[1].get<double>(), height = picture[3].get<double>();
                EXPECT_GT(card[1].get<double>(), top + height / 4)
                    << "the card covers the picture's top: " << card.dump() << " " << picture.dump();
                // One short finding makes a card no wider than its words: the
                // picture's middle stays seen and takes its clicks.
                EXPECT_GT(card[0].get<double>(), picture[0].get<double>() + picture[2].get<double>() / 2)
                    << "the card is wider than its words: " << card.dump() << " " << picture.dump();
                EXPECT_LE(card[2].get<double>(), look.width);
                EXPECT_LE(card[3].get<double>(), look.height);

                // The banner on the info line: its card holds a pad above the letters.
                const json line = status["viewport"]["info_line_state"];
                ASSERT_EQ(line.value("banner", ""), "PAINT MODE ACTIVE [Press Escape to exit]") << line.dump();
                testsupport::WaitForDrawnFrames(player, 2);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                testsupport::KeepScreenGrab(look.work, std::string("picture_cards_") + theme + "_" + look.size);
                const auto window = testsupport::WindowBox();
                ASSERT_TRUE(window.has_value());
                const json& box = line["box"];
                const int x0 = window->x + box[0].get<int>(), y0 = window->y + box[1].get<int>();
                EXPECT_GE(PadAboveLetters(screen, x0, std::max(y0 - 10, 0), y0 + 14), 3) << line.dump();

                // A toast stands above the card, in the same layer.
                testsupport::AskOk(player, {{"cmd", "export-notes"}, {"output_dir", look.clip + "/notes"}});
                json toasts;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] { return (toasts = Status(player)["toasts"]).value("shown", false); }, 20s));
                testsupport::WaitForDrawnFrames(player, 2);
                toasts = Status(player)["toasts"];
                EXPECT_FALSE(Overlap(toasts["rect"], CheckCard(player))) << toasts.dump();
                ASSERT_TRUE(testsupport::WaitFor([&] { return !Status(player)["toasts"].value("shown", true); }, 20s));
                testsupport::AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
            }
        });
}

}  // namespace picture_cards_end_to_end
