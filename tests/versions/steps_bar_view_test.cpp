/*
 * Draws the steps bar in headless frames with a simulated mouse and checks the output each frame
 * returns. The rectangles reported by one frame tell where to click in a later one, so the click
 * tests first draw with the mouse far outside the bar. One BarFrames keeps the UI state between
 * frames, which lets a menu opened by one click be used by the next. The bar's width is also
 * checked against the sum of its buttons and gaps.
 */
#include "versions/steps_bar_view.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

// Only the first step is current, and adding is allowed throughout; a test switches off what it
// wants refused.
StepsBarModel ModelOfSteps(int count) {
    StepsBarModel model;
    for (int i = 0; i < count; ++i) {
        StepsBarEntry entry;
        entry.name = "step" + std::to_string(i);
        entry.label = entry.name + ": 2 shots";
        entry.is_current = i == 0;
        model.entries.push_back(entry);
    }
    model.can_add_current = model.can_add_file = model.has_rows = true;
    return model;
}

ImVec2 Middle(const ScreenRect& r) { return ImVec2((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f); }

struct BarFrames {
    testsupport::HeadlessFrames frames{ImVec2(1280.0f, 720.0f)};
    StepsBarModel model;
    bool grid_on = false;

    StepsBarOutput Step(ImVec2 mouse, bool down) {
        StepsBarOutput out;
        frames.Step(mouse, down, [&] {
            // The width is measured inside the frame because text size needs ImGui's current font.
            const float w = StepsBarWidth(model, 1.0f);
            out = DrawStepsBar(model, {{10.0f, 10.0f, 10.0f + w, 40.0f}, 1.0f, grid_on});
        });
        return out;
    }
    // A press and release over `at`, after the bar settled; the release's output.
    StepsBarOutput Click(ImVec2 at) {
        // ImGui buttons by default fire on release over the item that was pressed, so hover, press
        // and release each get a frame.
        Step(at, false);
        Step(at, true);
        return Step(at, false);
    }
};

TEST(StepsBarView, ShowsSixStepsAtMostAndReportsClicks) {
    BarFrames bar;
    bar.model = ModelOfSteps(8);
    bar.Step(ImVec2(-100.0f, -100.0f), false);
    // The first frame only lets the layout settle; rectangles are read from the second.
    const StepsBarOutput idle = bar.Step(ImVec2(-100.0f, -100.0f), false);
    ASSERT_EQ(idle.step_rects.size(), 6u) << "the seventh and eighth steps have no button";
    EXPECT_EQ(idle.clicked_step, -1);
    EXPECT_EQ(idle.add_choice, -1);
    EXPECT_EQ(idle.action, -1);
    EXPECT_FALSE(idle.hovered);
    EXPECT_LT(idle.step_rects[5].x1, idle.plus_rect.x0);
    EXPECT_LT(idle.plus_rect.x1, idle.grid_rect.x0);

    const StepsBarOutput clicked = bar.Click(Middle(idle.step_rects[2]));
    EXPECT_EQ(clicked.clicked_step, 2);
    EXPECT_TRUE(clicked.hovered);
    EXPECT_FALSE(clicked.grid_toggled);

    const StepsBarOutput grid = bar.Click(Middle(idle.grid_rect));
    EXPECT_TRUE(grid.grid_toggled);
    EXPECT_EQ(grid.clicked_step, -1);
}

TEST(StepsBarView, ThePlusMenuOffersTheWaysToAddAndReportsTheChoice) {
    BarFrames bar;
    bar.model = ModelOfSteps(2);
    bar.model.can_add_file = false;
    bar.model.add_file_reason = "a stack holds 6 steps at most";
    bar.Step(ImVec2(-100.0f, -100.0f), false);
    const StepsBarOutput idle = bar.Step(ImVec2(-100.0f, -100.0f), false);
    EXPECT_FALSE(idle.add_menu_open);
    bar.Click(Middle(idle.plus_rect));
    // The menu is read one frame after the click, with the mouse away, which also shows that it
    // stays open.
    const StepsBarOutput open = bar.Step(ImVec2(-100.0f, -100.0f), false);
    ASSERT_TRUE(open.add_menu_open);
    EXPECT_TRUE(open.popup_open);
    // Under the bar, from the "+" button's left edge: the bar's buttons stay in sight.
    const ScreenRect& menu = open.add_menu_rect;
    EXPECT_GT(menu.y0, idle.grid_rect.y1) << "the menu covers the bar's row";
    EXPECT_NEAR(menu.x0, idle.plus_rect.x0, 1.0f);
    // The menu's three rows, top to bottom; the disabled second one cannot be chosen.
    const float row = (menu.y1 - menu.y0) / 3.0f;
    // 1.5 rows down is the middle of the second row. The refused click must leave the menu open,
    // as the next click reuses its rectangle.
    const StepsBarOutput refused = bar.Click(ImVec2(menu.x0 + 20.0f, menu.y0 + row * 1.5f));
    EXPECT_EQ(refused.add_choice, -1);
    const StepsBarOutput chosen = bar.Click(ImVec2(menu.x0 + 20.0f, menu.y0 + row * 2.5f));
    EXPECT_EQ(chosen.add_choice, 2) << "Find steps by name";
}

TEST(StepsBarView, TheBarWidthHoldsEveryButtonAndItsGaps) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0.0f, 0.0f), false, [] {
        StepsBarModel model = ModelOfSteps(3);
        const float g = 4.0f;
        // Three steps make five buttons and four gaps: one gap after each step and one between "+"
        // and "Grid".
        float expected = StepsBarButtonWidth("+", 1.0f) + g + StepsBarButtonWidth("Grid", 1.0f);
        for (const StepsBarEntry& entry : model.entries) expected += StepsBarButtonWidth(entry.name.c_str(), 1.0f) + g;
        EXPECT_FLOAT_EQ(StepsBarWidth(model, 1.0f), expected);
        EXPECT_FLOAT_EQ(StepsBarWidth(model, 0.0f), expected) << "a scale not above 0 counts as 1";
        // A button is its text plus 20 pixels at scale 1, rounded to a whole pixel.
        EXPECT_FLOAT_EQ(StepsBarButtonWidth("Grid", 1.0f), std::round(20.0f + ImGui::CalcTextSize("Grid").x));
    });
}

}  // namespace
