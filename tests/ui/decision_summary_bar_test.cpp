#include "ui/decision_summary_bar.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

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

// The keyed labels as the playlist panel builds them: "1 Not Approved" and so on.
DecisionSummaryModel KeyedModel() {
    DecisionSummaryModel model;
    model.enabled = true;
    model.column_keys = {"1", "2", "3"};
    model.column_labels = {"1 Not Approved", "2 Pending", "3 Approved"};
    model.column_tooltips = {"Set the shot on screen to Not Approved", "", ""};
    return model;
}

// A column too narrow for its label shows its key in a cap beside the
// decision's icon, and the icon alone when even that does not fit; its
// tooltip names the decision with the key in a cap, never "1 Not Approved"
// as if the key were a count. A column with room draws the cap before the name.
TEST(DecisionSummaryBarTest, TheKeyIsDrawnAsACapInTheButtonAndInTheIconsTooltip) {
    struct Case {
        float width;
        float scale;
        bool cap_in_button;
        bool named_in_tooltip;
    };
    // 232 is the playlist panel's bar at 1280x720.
    for (const Case& c :
         {Case{150.0f, 1.0f, false, true}, Case{232.0f, 1.0f, true, true}, Case{330.0f, 1.5f, true, true},
          Case{420.0f, 1.0f, true, false}, Case{600.0f, 1.5f, true, false}}) {
        SCOPED_TRACE(c.width);
        testsupport::HeadlessFrames frames;
        DecisionSummaryModel model = KeyedModel();
        model.scale = c.scale;
        DecisionSummaryOutput out;
        const auto draw = [&] {
            ImGui::SetCursorScreenPos(ImVec2(0.0f, 0.0f));
            out = DrawDecisionSummaryBar(model, c.width);
        };
        frames.Step(ImVec2(-1.0f, -1.0f), false, draw);
        const ImVec2 middle((out.not_approved.x0 + out.not_approved.x1) / 2,
                            (out.not_approved.y0 + out.not_approved.y1) / 2);
        for (int i = 0; i < 3; ++i) frames.Step(middle, false, draw);
        const SessionUiRect columns[] = {out.not_approved, out.pending, out.approved};
        for (int i = 0; i < 3; ++i) {
            const SessionUiRect& cap = out.key_caps[i];
            EXPECT_EQ(cap.drawn, c.cap_in_button) << i;
            if (!cap.drawn) continue;
            EXPECT_GE(cap.x0, columns[i].x0) << i;
            EXPECT_LE(cap.x1, columns[i].x1) << i;
        }
        ASSERT_EQ(out.tooltip_key_cap.drawn, c.named_in_tooltip);
        if (!c.named_in_tooltip) continue;
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        ASSERT_NE(tooltip, nullptr);
        const SessionUiRect& cap = out.tooltip_key_cap;
        EXPECT_GE(cap.x0, tooltip->Pos.x);
        EXPECT_LE(cap.x1, tooltip->Pos.x + tooltip->Size.x);
        EXPECT_GE(cap.y0, tooltip->Pos.y);
        EXPECT_LE(cap.y1, tooltip->Pos.y + tooltip->Size.y);
        // The cap follows the name on its line: the name's own width lies before it.
        EXPECT_GT(cap.x0 - tooltip->Pos.x, ImGui::CalcTextSize("Not Approved").x);
    }
}

}  // namespace
