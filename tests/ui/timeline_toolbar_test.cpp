/*
 * Draws the timeline toolbar at a fixed place in headless frames and checks its layout, its
 * folding and what clicks on it report. The model says what to show, the hooks draw controls and
 * receive their use, and DrawTimelineToolbar returns the rectangles and choices of that one frame.
 * Tests therefore draw once to learn where a control lies, then click at the centre of its
 * rectangle with the same width. Keeping the width matters, since another one can fold or move
 * controls.
 */
#include <gtest/gtest.h>

#include <vector>

#include <imgui.h>

#include "playback/toolbar/toolbar_controls.h"
#include "tests/ui/headless_frame.h"
#include "ui/timeline/timeline_toolbar.h"

namespace {

using testsupport::HeadlessFrames;

ImVec2 CentreOf(const ToolbarRect& r) { return ImVec2((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f); }

class TimelineToolbarDrawTest : public ::testing::Test {
protected:
    // The model switches on paint tools and the compare mode, so the wide layout has something in
    // those places. The draw hook fills each slot with a plain button of the size it is given and
    // notes the control, which shows what the toolbar left to the hook.
    TimelineToolbarDrawTest() {
        model_.paint_tools_shown = true;
        model_.paint_tools_enabled = true;
        model_.ab_mode_on = true;
        model_.ab_mode = 1;
        model_.counter_first_line = "1001";
        model_.counter_second_line = "1100";
        model_.counter_single_line = "1001 / 1100";
        hooks_.draw = [this](int32_t control, float width, float height) {
            drawn_.push_back(control);
            ImGui::Button("##control", ImVec2(width, height));
        };
    }

    TimelineToolbarOut Draw(float width, ImVec2 mouse = ImVec2(-100.0f, -100.0f), bool down = false) {
        TimelineToolbarOut out;
        // Cleared on each call, so the list describes the latest draw alone, even after the four
        // draws of a click.
        drawn_.clear();
        frames_.Step(mouse, down, [&] {
            // The toolbar starts at the cursor, so all expected edges count from 20, 30: a width
            // of 1500 ends at x = 1520.
            ImGui::SetCursorScreenPos(ImVec2(20.0f, 30.0f));
            out = DrawTimelineToolbar(model_, hooks_, width);
        });
        return out;
    }

    // Hovers the point for two frames, presses there and lets go: what the
    // toolbar reported on the press (counter) or on the release (buttons).
    TimelineToolbarOut Click(float width, ImVec2 at) {
        Draw(width, at);
        Draw(width, at);
        const TimelineToolbarOut pressed = Draw(width, at, true);
        TimelineToolbarOut released = Draw(width, at, false);
        // The press and the release are two frames with separate results, and a control may report
        // on either. The release wins where both chose something; -1 means no choice.
        released.counter_ctrl_clicked = released.counter_ctrl_clicked || pressed.counter_ctrl_clicked;
        if (released.ab_mode_chosen < 0) released.ab_mode_chosen = pressed.ab_mode_chosen;
        if (released.decision_chosen < 0) released.decision_chosen = pressed.decision_chosen;
        return released;
    }

    HeadlessFrames frames_;
    TimelineToolbarModel model_;
    TimelineToolbarHooks hooks_;
    std::vector<int32_t> drawn_;
};

TEST_F(TimelineToolbarDrawTest, WideToolbarDrawsEveryControlInItsSlot) {
    const TimelineToolbarOut out = Draw(1500.0f);
    EXPECT_EQ(out.layout.fold_level, 1);
    EXPECT_TRUE(out.layout.folded.empty());
    EXPECT_FALSE(out.more.drawn);
    ASSERT_EQ(out.slots.size(), out.layout.placed.size());
    ASSERT_EQ(out.items.size(), out.layout.placed.size());
    // Play, Loop, the segmented control and the counter are the toolbar's own.
    EXPECT_EQ(drawn_.size(), out.layout.placed.size() - 4);
    EXPECT_EQ(out.toolbar, (ToolbarRect{20.0f, 30.0f, 1520.0f, 72.0f, true}));
    for (const ToolbarControlRect& slot : out.slots) {
        EXPECT_GE(slot.rect.x0, 20.0f) << slot.control;
        EXPECT_LE(slot.rect.x1, 1520.0f) << slot.control;
        // The slots are 40 high and sit one pixel inside the 42 pixel toolbar, from 31 to 71.
        EXPECT_EQ(slot.rect.y0, 31.0f);
        EXPECT_EQ(slot.rect.y1, 71.0f);
    }
    EXPECT_TRUE(out.groups[kTlGroupAnnotate].drawn);
    EXPECT_TRUE(out.counter.drawn);
    EXPECT_EQ(out.ab_mode_chosen, -1);
    EXPECT_EQ(out.decision_chosen, -1);
}

TEST_F(TimelineToolbarDrawTest, NarrowToolbarFoldsBehindTheMoreButton) {
    const TimelineToolbarOut out = Draw(560.0f);
    EXPECT_EQ(out.layout.fold_level, 7);
    ASSERT_TRUE(out.more.drawn);
    EXPECT_EQ(out.more.x1, 20.0f + 560.0f - 8.0f);
    // At this level everything outside the playback group has gone behind the button, so the hook
    // must not be asked to draw it.
    for (int32_t control : drawn_) EXPECT_EQ(ToolbarGroupOf(control), kTlGroupPlayback) << control;

    EXPECT_FALSE(Draw(560.0f).more_menu_open);
    Click(560.0f, CentreOf(out.more));
    // The menu has to be open in a later frame too, not just in the one where the button was
    // clicked.
    EXPECT_TRUE(Draw(560.0f).more_menu_open);
}

TEST_F(TimelineToolbarDrawTest, CtrlClickOnTheCounterAsksToToggleTimecodes) {
    // This draw just finds the counter. The plain click comes first, so the second result can be
    // put down to Ctrl alone.
    const TimelineToolbarOut out = Draw(1500.0f);
    const ImVec2 counter = CentreOf(out.counter);
    EXPECT_FALSE(Click(1500.0f, counter).counter_ctrl_clicked) << "a plain click does nothing";
    frames_.Io().KeyCtrl = true;
    EXPECT_TRUE(Click(1500.0f, counter).counter_ctrl_clicked);
    frames_.Io().KeyCtrl = false;
}

TEST_F(TimelineToolbarDrawTest, ClickingASegmentChoosesThatCompareMode) {
    const TimelineToolbarOut out = Draw(1500.0f);
    ToolbarRect segments;
    for (const ToolbarControlRect& item : out.items) {
        if (item.control == kTlAbSegmented) segments = item.rect;
    }
    // Stops the test if the loop found no segmented control, since the click below would then go
    // to an empty rectangle.
    ASSERT_TRUE(segments.drawn);
    // Four equal segments, and 3.5 quarters is the middle of the last one, index 3. With edges at
    // 100 and 300 a quarter is 50 and the click lands at 275. The model starts in mode 1, so this
    // is a real change.
    const float quarter = (segments.x1 - segments.x0) / 4.0f;
    const ImVec2 diff(segments.x0 + quarter * 3.5f, (segments.y0 + segments.y1) / 2.0f);
    EXPECT_EQ(Click(1500.0f, diff).ab_mode_chosen, 3);
}

TEST_F(TimelineToolbarDrawTest, PlayAndLoopReportTheirUse) {
    std::vector<int32_t> used;
    hooks_.activated = [&](int32_t control, bool changed) {
        // Calls without a change are left out. Each click takes four draws, so one entry per
        // control shows that a click is reported once.
        if (changed) used.push_back(control);
    };
    const TimelineToolbarOut out = Draw(1500.0f);
    for (const ToolbarControlRect& item : out.items) {
        if (item.control == kTlPlayPause || item.control == kTlLoopMode) Click(1500.0f, CentreOf(item.rect));
    }
    EXPECT_EQ(used, (std::vector<int32_t>{kTlPlayPause, kTlLoopMode}));
}

TEST_F(TimelineToolbarDrawTest, OneLineDecisionButtons) {
    model_.one_line.present = true;
    model_.one_line.decision_control_shown = true;
    model_.one_line.decision_control_enabled = true;
    // The decision value and the button's place are different numbers: decision 1 is marked at
    // index 2, while the button at index 0 stands for decision 0.
    model_.one_line.current_decision = 1;
    model_.loop_mode = 4;  // shows "Off"
    TimelineToolbarOut out = Draw(1500.0f);
    EXPECT_TRUE(out.layout.one_line);
    EXPECT_EQ(out.toolbar.y1 - out.toolbar.y0, 34.0f);
    EXPECT_EQ(out.current_decision_index, 2);
    EXPECT_EQ(out.decision_icons[0], "cross");
    EXPECT_EQ(out.decision_icons[1], "clock");
    ASSERT_TRUE(out.decision_buttons[0].drawn);
    EXPECT_EQ(Click(1500.0f, CentreOf(out.decision_buttons[0])).decision_chosen, 0);

    model_.one_line.decision_control_enabled = false;  // no current row
    out = Draw(1500.0f);
    // With the control disabled no button is marked as current, and a click in the same place
    // chooses nothing.
    EXPECT_EQ(out.current_decision_index, -1);
    EXPECT_EQ(Click(1500.0f, CentreOf(out.decision_buttons[0])).decision_chosen, -1);
}

TEST_F(TimelineToolbarDrawTest, TinyAndEmptyModelsDrawWithoutFailing) {
    // The hooks are now empty functions, which throw when called, so the toolbar has to check them
    // before use. A scale of 0 and a width of 0 must not break the layout either, and each placed
    // control still gets its slot.
    hooks_ = TimelineToolbarHooks{};
    model_ = TimelineToolbarModel{};
    model_.scale = 0.0f;
    for (float width : {0.0f, 1.0f, 40.0f, 5000.0f}) {
        const TimelineToolbarOut out = Draw(width);
        EXPECT_EQ(out.slots.size(), out.layout.placed.size()) << width;
    }
}

}  // namespace
