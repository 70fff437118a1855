// The Essential inspector at 1280x720 and 1920x1080 in each theme: the
// "Review together" card stands whole between the scroll area and the
// footer, its button inside it, and the scroll area's bottom edge cuts no
// block in two (the colour fold was cut there at 1280x720).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"

namespace essential_inspector_fit_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

double At(const json& rect, int i) { return rect[i].get<double>(); }

json InspectorOf(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}})
        .value("/ui_level_ui/essential/inspector"_json_pointer, json());
}

TEST(EssentialInspectorFitEndToEnd, TheReviewTogetherCardStandsWholeAndNoBlockIsCutInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "essential_fit_bars.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::AskOk(look.player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                json shown;
                // The card's height is measured in its first frame and the area laid out after.
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        shown = InspectorOf(look.player);
                        return shown.is_object() && IsRect(shown["session_card"]) && IsRect(shown["footer"]) &&
                               IsRect(shown["scroll"]) && testsupport::WaitForDrawnFrames(look.player, 2);
                    },
                    60s))
                    << shown.dump();
                shown = InspectorOf(look.player);
                const json card = shown["session_card"], scroll = shown["scroll"], footer = shown["footer"];
                const json button = shown["online_review"];
                EXPECT_LE(At(card, 3), At(footer, 1)) << shown.dump();
                // Whole: below the scroll area, or inside it above its bottom edge.
                EXPECT_TRUE(At(card, 1) >= At(scroll, 3) || At(card, 3) <= At(scroll, 3))
                    << "the card is cut by the scroll area's edge: " << shown.dump();
                ASSERT_TRUE(IsRect(button)) << shown.dump();
                EXPECT_GE(At(button, 1), At(card, 1));
                EXPECT_LE(At(button, 3), At(card, 3));
                const json head = shown["color_head"];
                if (IsRect(head))
                    EXPECT_FALSE(At(head, 1) < At(scroll, 3) && At(scroll, 3) < At(head, 3))
                        << "the colour fold is cut at the scroll area's bottom: " << shown.dump();
            }
        });
}

}  // namespace essential_inspector_fit_end_to_end
