/*
 * Draws the modal header in headless ImGui frames and checks its layout, its close button and the
 * state it leaves behind. Each test calls Run, which measures the style before the header is drawn
 * and the cursor after it, and then compares those numbers with heights worked out from the font
 * size, the item spacing and the scale. The click test also feeds the mouse through several
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/toolkit/modal_header.h"

namespace {

struct HeaderRun {
    ModalHeaderDrawn drawn;
    bool clicked = false;
    float cursor_after = 0.0f;   // screen y of the next item
    float content_right = 0.0f;  // screen x of the content region's right edge
    float font_size = 0.0f;
    float spacing = 0.0f;
    // False if the header left a colour or font pushed or changed the font's scale, which would
    // spill into whatever is drawn next.
    bool balanced = true;
};

class ModalHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { SetActiveThemeId(1); }

    // Draws one header in one frame. The default mouse position is near the bottom left corner of
    // the 600 x 400 display, away from the close button. Calls within a test share frames_, so
    // ImGui's mouse state carries over from one Run to the next.
    HeaderRun Run(const char* subtitle, bool show_close, float scale, ImVec2 mouse = ImVec2(5, 395),
                  bool down = false) {
        HeaderRun run;
        frames_.Step(mouse, down, [&] {
            ImGuiContext& g = *GImGui;
            const int colours = g.ColorStack.Size;
            const int fonts = g.FontStack.Size;
            const float font_scale = ImGui::GetFont()->Scale;
            run.font_size = ImGui::GetFontSize();
            run.spacing = ImGui::GetStyle().ItemSpacing.y;
            run.clicked = DrawModalHeader(nullptr, "New review session", subtitle, scale, show_close, &run.drawn);
            run.cursor_after = ImGui::GetCursorScreenPos().y;
            run.content_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            run.balanced =
                colours == g.ColorStack.Size && fonts == g.FontStack.Size && font_scale == ImGui::GetFont()->Scale;
        });
        return run;
    }

    testsupport::HeadlessFrames frames_{ImVec2(600, 400)};
};

TEST_F(ModalHeaderTest, TitleAloneLeavesOnlyTheFixedGapsBeforeTheSeparator) {
    const HeaderRun run = Run("", false, 2.0f);
    EXPECT_TRUE(run.balanced);
    EXPECT_FALSE(run.drawn.close_shown);
    // One title line at 1.12 x the size, then its item spacing.
    const float title_line = ImGui::GetFont()->CalcTextSizeA(run.font_size * 1.12f, 1e9f, 0.0f, "N").y;
    // (The library keeps its cursor on whole pixels.)
    EXPECT_NEAR(run.drawn.texts_bottom - run.drawn.top, title_line + run.spacing, 1.0f);
    // round(4 s), the separator (no height of its own) and round(6 s), each followed by the spacing.
    EXPECT_FLOAT_EQ(run.cursor_after - run.drawn.texts_bottom, 8.0f + 12.0f + 3.0f * run.spacing);
}

// Each comparison changes one thing. The title cancels out of the first difference, leaving the
// subtitle's line at 0.9 x the size and its spacing; the second pair differs in the button alone,
// so equal positions show that it adds no height.
TEST_F(ModalHeaderTest, SubtitleAddsItsLineAndTheCloseButtonTakesNoRoom) {
    const HeaderRun plain = Run("", false, 1.0f);
    const HeaderRun subtitled = Run("Pick who joins", false, 1.0f);
    const HeaderRun closable = Run("Pick who joins", true, 1.0f);
    const float subtitle_line = ImGui::GetFont()->CalcTextSizeA(plain.font_size * 0.9f, 1e9f, 0.0f, "P").y;
    EXPECT_NEAR(subtitled.drawn.texts_bottom - plain.drawn.texts_bottom, subtitle_line + plain.spacing, 1.0f);
    EXPECT_FLOAT_EQ(closable.drawn.texts_bottom, subtitled.drawn.texts_bottom);
    EXPECT_FLOAT_EQ(closable.cursor_after, subtitled.cursor_after);
    EXPECT_TRUE(closable.balanced);
}

TEST_F(ModalHeaderTest, CloseButtonSitsTopRightAndReportsItsClick) {
    const float scale = 1.5f;
    const HeaderRun run = Run("", true, scale);
    ASSERT_TRUE(run.drawn.close_shown);
    EXPECT_FLOAT_EQ(run.drawn.close_max.x - run.drawn.close_min.x, 42.0f);  // round(28 x 1.5)
    EXPECT_FLOAT_EQ(run.drawn.close_max.y - run.drawn.close_min.y, 42.0f);
    EXPECT_FLOAT_EQ(run.drawn.close_max.x, run.content_right);
    EXPECT_FLOAT_EQ(run.drawn.close_min.y, run.drawn.top);
    EXPECT_FALSE(run.clicked);

    // The same arguments put the button in the same place, so the rectangle from the first run is
    // a valid target for the next ones.
    const ImVec2 centre((run.drawn.close_min.x + run.drawn.close_max.x) / 2,
                        (run.drawn.close_min.y + run.drawn.close_max.y) / 2);
    int clicks = 0;
    bool hovered = false;
    // Hover, press, release: the first frame lets ImGui notice the pointer over the button before
    // it goes down. The click must be reported in one of the three frames, not again while the
    // button is held.
    for (bool down : {false, true, false}) {
        const HeaderRun step = Run("", true, scale, centre, down);
        clicks += step.clicked ? 1 : 0;
        hovered = hovered || step.drawn.close_hovered;
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(hovered);
}

}  // namespace
