/*
 * Checks the decision badges from the inside out: the caption and colour slots of a decision, the
 * padded caption layout, the common badge size, and finally the drawing that places fill, icon and
 * text. Expected sizes are worked out from the current ImGui font, so the checks need an open
 * frame and do not depend on one font's metrics. Whether something was drawn is judged by the
 * growth of the draw list's vertex buffer, and exact positions come from the returned
 * StatusBadgeDrawn.
 */
#include "ui/media_panel/status_badges.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "tests/ui/headless_frame.h"
#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// The end pointer is passed because a string_view need not end in a null, and FLT_MAX keeps the
// text on one line.
float Width(float size, std::string_view text) {
    return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// Runs `body` inside one headless interface frame with the default font.
void InFrame(const std::function<void()>& body) {
    // The frames object supplies the ImGui context, so the body must do all its font and draw list
    // work before this returns. The mouse is parked far outside, where it hovers nothing.
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-100.0f, -100.0f), false, body);
}

TEST(DecisionCaption, NamesTheThreeDecisionsAndNothingElse) {
    struct Case {
        int32_t decision;
        const char* text;
        int ink;
        int fill;
    };
    // Decisions outside 0..2, on either side, give an empty text and the same slot for ink and
    // fill. The functions below treat such a decision as no badge.
    const Case cases[] = {
        {0, "PENDING", 380, 379}, {1, "APPROVED", 382, 381}, {2, "NOT APPROVED", 378, 377},
        {3, "", 41, 41},          {-1, "", 41, 41},
    };
    for (const Case& c : cases) {
        const DecisionCaption caption = DecisionCaptionOf(c.decision);
        EXPECT_EQ(caption.text, c.text) << c.decision;
        EXPECT_EQ(caption.ink_slot, c.ink) << c.decision;
        EXPECT_EQ(caption.fill_slot, c.fill) << c.decision;
    }
}

TEST(StatusCaptionLayout, PadsTheCaptionAtTheDefaultOrGivenSize) {
    InFrame([] {
        // The default caption size is seven tenths of the font, in whole pixels: a 13-pixel font
        // gives 9.1, so 9. Passing 0 as the size asks for it.
        const float z = std::round(0.7f * ImGui::GetFontSize());
        const StatusCaptionLayout layout = LayoutStatusCaption("PENDING", 0.0f, 1.0f);
        EXPECT_EQ(layout.font, ImGui::GetFont());
        EXPECT_FLOAT_EQ(layout.font_size, z);
        EXPECT_FLOAT_EQ(layout.padding_x, 5.0f);
        EXPECT_FLOAT_EQ(layout.padding_y, 2.0f);
        // The 10 is the padding of 5 on both sides, and the 4 in the height is 2 above and 2
        // below.
        EXPECT_FLOAT_EQ(layout.width, std::round(10.0f + Width(z, "PENDING")));
        EXPECT_FLOAT_EQ(layout.height, std::round(4.0f + z));

        // A scale of 0 counts as 1; a given size is kept.
        const StatusCaptionLayout at_zero = LayoutStatusCaption("PENDING", 20.0f, 0.0f);
        EXPECT_FLOAT_EQ(at_zero.font_size, 20.0f);
        EXPECT_FLOAT_EQ(at_zero.padding_x, 5.0f);
        const StatusCaptionLayout at_two = LayoutStatusCaption("PENDING", 20.0f, 2.0f);
        EXPECT_FLOAT_EQ(at_two.padding_x, 10.0f);
        EXPECT_FLOAT_EQ(at_two.padding_y, 4.0f);
    });
}

TEST(CaptionBadgeSize, EveryBadgeIsAsWideAsTheWidestCaption) {
    InFrame([] {
        const float z = std::round(0.7f * ImGui::GetFontSize());
        const ImVec2 pending = CaptionBadgeSize(0, 1.0f);
        // From the left: a gap of 4, the icon at eight tenths of the caption size, the widest
        // caption, and 10 of padding. With z = 9 the icon is round(7.2) = 7. PENDING is measured
        // as if it said NOT APPROVED, which keeps badges in a column equally wide.
        EXPECT_FLOAT_EQ(pending.x, std::round(4.0f + std::round(0.8f * z) + Width(z, "NOT APPROVED") + 10.0f));
        EXPECT_FLOAT_EQ(pending.y, std::round(4.0f + z));
        for (int32_t decision : {1, 2}) {
            EXPECT_FLOAT_EQ(CaptionBadgeSize(decision, 1.0f).x, pending.x) << decision;
            EXPECT_FLOAT_EQ(CaptionBadgeSize(decision, 1.0f).y, pending.y) << decision;
        }
        for (int32_t decision : {3, -1}) {
            EXPECT_FLOAT_EQ(CaptionBadgeSize(decision, 1.0f).x, 0.0f) << decision;
            EXPECT_FLOAT_EQ(CaptionBadgeSize(decision, 1.0f).y, 0.0f) << decision;
        }
    });
}

TEST(DrawStatusCaptionBadge, PlacesFillIconAndCaptionOnWholePixels) {
    InFrame([] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        const StatusBadgeDrawn badge = DrawStatusCaptionBadge(list, ImVec2(10.4f, 20.6f), 2, 2.0f);
        ASSERT_TRUE(badge.drawn);
        // More vertices than before show that something reached the list; the layout checks alone
        // would pass without any drawing.
        EXPECT_GT(list->VtxBuffer.Size, before);

        const float z = std::round(0.7f * ImGui::GetFontSize());
        const ImVec2 size = CaptionBadgeSize(2, 2.0f);
        const float icon = std::round(0.8f * z);
        // The corner snaps to whole pixels before anything is placed, 10.4 to 10 and 20.6 to 21,
        // and the other positions build on the snapped corner.
        EXPECT_FLOAT_EQ(badge.min.x, 10.0f);
        EXPECT_FLOAT_EQ(badge.min.y, 21.0f);
        EXPECT_FLOAT_EQ(badge.max.x, 10.0f + size.x);
        EXPECT_FLOAT_EQ(badge.max.y, 21.0f + size.y);
        EXPECT_FLOAT_EQ(badge.rounding, 4.0f);
        EXPECT_FLOAT_EQ(badge.icon_size, icon);
        EXPECT_FLOAT_EQ(badge.icon_position.x, 10.0f + 10.0f);  // the caption's padding at scale 2
        // The icon is lower than the badge, so half the spare height goes above it, rounded again
        // to stay sharp.
        EXPECT_FLOAT_EQ(badge.icon_position.y, std::round(21.0f + (size.y - icon) / 2.0f));
        // The caption is centred in what the 8-pixel gap and the icon leave.
        const float room = size.x - (8.0f + icon);
        // For this widest caption the room exceeds the text by the two paddings of 10, so the text
        // starts 10 into it, at 28 + icon. The icon ends at 20 + icon, which leaves the 8-pixel
        // gap between them.
        EXPECT_FLOAT_EQ(badge.text_position.x,
                        10.0f + 8.0f + icon + std::round((room - Width(z, "NOT APPROVED")) / 2.0f));
        EXPECT_FLOAT_EQ(badge.text_position.y, 21.0f + 4.0f);
        // The decision's ink where it reads on the fill, else black or white.
        EXPECT_EQ(badge.ink, ReadableInkOn(ThemeColorU32(377), ThemeColorU32(378)));
        EXPECT_EQ(badge.fill, ThemeColorU32(377));

        // The narrower caption sits further in on a badge of the same width.
        const StatusBadgeDrawn pending = DrawStatusCaptionBadge(nullptr, ImVec2(10.0f, 21.0f), 0, 2.0f);
        // A null draw list still yields the full layout. The corner given here equals the snapped
        // corner of the first badge, so the right edges can be compared directly.
        EXPECT_FLOAT_EQ(pending.max.x, badge.max.x);
        EXPECT_GT(pending.text_position.x, badge.text_position.x);
    });
}

TEST(DrawStatusCaptionBadge, DrawsNothingWithoutACaption) {
    InFrame([] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        for (int32_t decision : {3, -1, 1000}) {
            EXPECT_FALSE(DrawStatusCaptionBadge(list, ImVec2(5.0f, 5.0f), decision, 1.0f).drawn) << decision;
        }
        // One count covers all three calls, as none of them may add a vertex.
        EXPECT_EQ(list->VtxBuffer.Size, before);
    });
}

TEST(DrawStatusIcon, DrawsOnlyTheThreeDecisions) {
    InFrame([] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (int32_t decision : {0, 1, 2}) {
            // Counted afresh for each decision, so one icon's vertices cannot hide another that
            // draws nothing.
            const int before = list->VtxBuffer.Size;
            DrawStatusIcon(list, ImVec2(0.0f, 0.0f), 12.0f, 0xFFFFFFFFu, decision);
            EXPECT_GT(list->VtxBuffer.Size, before) << decision;
        }
        const int before = list->VtxBuffer.Size;
        DrawStatusIcon(list, ImVec2(0.0f, 0.0f), 12.0f, 0xFFFFFFFFu, 5);
        // A valid decision at size 0, so the size alone is what stops this drawing; the call
        // before it has a good size and an unknown decision.
        DrawStatusIcon(list, ImVec2(0.0f, 0.0f), 0.0f, 0xFFFFFFFFu, 1);
        EXPECT_EQ(list->VtxBuffer.Size, before);
    });
}

}  // namespace
