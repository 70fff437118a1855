/*
 * Checks when the decision filter chips appear, which words and count text they use, and how large
 * a tag pill is measured and drawn. The pill test runs inside a headless frame because measuring
 * text needs ImGui's current font.
 */
#include "ui/media_panel/decision_filter_chips.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"

namespace {

// A nonzero filter is enough by itself: {5, 0, 0} is hidden with filter 0 but shown with filter 3,
// so a chosen filter can still be seen. With filter 0, two counts must be above zero.
TEST(DecisionFilterChips, ShowOnceTwoDecisionsHaveRowsOrAFilterIsChosen) {
    struct Case {
        DecisionCountsRecord counts;  // pending, approved, not approved
        int32_t filter;
        bool shown;
    };
    for (const Case& c : {Case{{5, 0, 0}, 0, false}, Case{{0, 0, 0}, 0, false}, Case{{4, 1, 0}, 0, true},
                          Case{{0, 2, 3}, 0, true}, Case{{0, 3, 0}, 0, false}, Case{{5, 0, 0}, 3, true}})
        EXPECT_EQ(ShowDecisionFilterChips(c.counts, c.filter), c.shown)
            << c.counts.pending << "/" << c.counts.approved << "/" << c.counts.not_approved << " filter " << c.filter;
}

TEST(DecisionFilterChips, WordsAndLabelsFollowTheFilterOrder) {
    EXPECT_STREQ(DecisionFilterWord(2), "not_approved");
    EXPECT_STREQ(DecisionFilterWord(3), "approved");
    // Values outside the filter range, above or below, fall back to "all".
    EXPECT_STREQ(DecisionFilterWord(7), "all");
    EXPECT_STREQ(DecisionFilterWord(-1), "all");
    EXPECT_EQ(ShownCountText(1, 3), "1 of 3 shown");
}

// A tag pill is its text at 0.82 of the font size plus 16 px of padding, and
// an icon adds its size and a 4 px gap; the drawn rectangle is that size.
TEST(DecisionFilterChips, TagPillIsSizedToItsTextAndIcon) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float font_size = 0.82f * ImGui::GetFontSize();
        const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, "WIP");
        // The scale reaches the padding and the gap but not the font: at 2 the padding is 32 by 8
        // and the gap 8, while text and icon keep their size.
        for (const float s : {1.0f, 2.0f}) {
            // An icon of -1 means none, so this is the base the icon's extra width is measured
            // against.
            const ImVec2 plain = TagPillSize("WIP", s, -1);
            EXPECT_FLOAT_EQ(plain.x, text.x + std::round(16.0f * s)) << s;
            EXPECT_FLOAT_EQ(plain.y, text.y + std::round(4.0f * s)) << s;
            const ImVec2 with_icon = TagPillSize("WIP", s, 1);
            EXPECT_FLOAT_EQ(with_icon.x - plain.x, std::round(4.0f * s) + std::round(0.8f * font_size)) << s;
        }
        for (const int32_t theme : {0, 1}) {
            SetActiveThemeId(theme);
            const auto [min, max] =
                DrawTagPill(ImGui::GetWindowDrawList(), ImVec2(20, 30), "WIP", 0xFF202020u, 0xFFFFFFFFu, 1.0f, 2);
            const ImVec2 size = TagPillSize("WIP", 1.0f, 2);
            EXPECT_FLOAT_EQ(min.x, 20.0f);
            // The far corner is rounded after position and size are added, so a fractional text
            // width still ends on a whole pixel.
            EXPECT_FLOAT_EQ(max.x, std::round(20.0f + size.x)) << theme;
            EXPECT_FLOAT_EQ(max.y, std::round(30.0f + size.y)) << theme;
        }
        // Puts the global theme back to 0 for whatever runs next in this process.
        SetActiveThemeId(0);
    });
}

}  // namespace
