#include "ui/decision_summary_bar.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

TEST(DecisionSummaryBarTest, HeightAddsTheDetailRow) {
    DecisionSummaryModel model;
    EXPECT_FLOAT_EQ(DecisionSummaryBar::Height(model), 40.0f);
    model.detail_row = true;
    EXPECT_FLOAT_EQ(DecisionSummaryBar::Height(model), 40.0f + 32.0f);
    model.scale = 1.5f;
    EXPECT_FLOAT_EQ(DecisionSummaryBar::Height(model), 42.0f + 18.0f + 18.0f + 9.0f + 12.0f + 9.0f);
}

// Draws the bar and clicks the middle of `column` (press, then release).
DecisionSummaryOutput ClickColumn(const DecisionSummaryModel& model, int column) {
    testsupport::HeadlessFrames frames;
    DecisionSummaryOutput out;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos(ImVec2(0.0f, 0.0f));
        out = DrawDecisionSummaryBar(model, 306.0f);
    };
    // Columns are 98 wide, 6 apart, their buttons 6 below the top.
    const ImVec2 at(49.0f + column * 104.0f, 20.0f);
    frames.Step(at, false, draw);
    frames.Step(at, true, draw);
    frames.Step(at, false, draw);
    return out;
}

TEST(DecisionSummaryBarTest, ColumnsSplitTheWidthAndClicksGiveTheirDecision) {
    DecisionSummaryModel model;
    model.enabled = true;
    const DecisionSummaryOutput out = ClickColumn(model, 2);
    EXPECT_EQ(out.clicked_status, 1);  // Approved
    EXPECT_EQ(out.not_approved, DrawnUiRect(0.0f, 6.0f, 98.0f, 34.0f));
    EXPECT_EQ(out.pending, DrawnUiRect(104.0f, 6.0f, 202.0f, 34.0f));
    EXPECT_EQ(out.approved, DrawnUiRect(208.0f, 6.0f, 306.0f, 34.0f));
    EXPECT_EQ(out.bar, DrawnUiRect(0.0f, 0.0f, 306.0f, 40.0f));
    EXPECT_FALSE(out.strip.drawn);
    EXPECT_EQ(ClickColumn(model, 0).clicked_status, 2);
}

TEST(DecisionSummaryBarTest, DisabledBarIgnoresClicks) {
    DecisionSummaryModel model;
    model.enabled = false;
    model.detail_row = true;
    const DecisionSummaryOutput out = ClickColumn(model, 1);
    EXPECT_EQ(out.clicked_status, -1);
    EXPECT_EQ(out.strip, DrawnUiRect(0.0f, 58.0f, 306.0f, 66.0f));
}

}  // namespace
