/*
 * Checks that the themed tab bar, section header and panel tab body behave as expected over
 * several headless frames and put back the ImGui style they change. The bodies run inside
 * HeadlessFrames::Step and record what they see in locals, which are checked once the frames are
 * done. The underline test is plain arithmetic and needs no context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/layout/panel_titles.h"
#include "ui/panel_tab_bar_metrics.h"
#include "ui/themed_tabs.h"

namespace {

TEST(PanelHeaderMetricsTest, SelectedTabUnderlineFollowsTheScale) {
    // The width is 2 times the scale but at least 1, so 0.2 gives 1 and not 0.4. A scale of 0
    // counts as 1 and gives 2.
    for (const auto& [scale, expected] :
         std::vector<std::pair<float, float>>{{1.0f, 2.0f}, {0.2f, 1.0f}, {0.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f}}) {
        EXPECT_EQ(SelectedTabUnderline(scale), expected) << scale;
    }
}

struct StackDepths {
    int colours, vars, clips;
    bool operator==(const StackDepths&) const = default;
};

// Reads ImGui's internal stacks, so it needs a current window and can be called only inside a
// frame.
StackDepths Depths() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    return {g.ColorStack.Size, g.StyleVarStack.Size, ImGui::GetCurrentWindow()->DrawList->_ClipRectStack.Size};
}

std::vector<std::string> TabNames(const char* bar_id) {
    std::vector<std::string> names;
    // The id depends on the window and id stack at the call, so this must run in the same scope as
    // the tab bar itself. A bar that was never opened gives an empty list.
    ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetByKey(ImGui::GetID(bar_id));
    if (bar == nullptr) return names;
    for (ImGuiTabItem& tab : bar->Tabs) names.push_back(VisibleLabel(bar->GetTabName(&tab)));  // what the tab shows
    return names;
}

TEST(ThemedTabsTest, PanelNamesShowTheirShortLabelAndTheStyleIsLeftAsFound) {
    testsupport::HeadlessFrames frames;
    std::vector<std::string> names;
    bool first_selected = false;
    bool balanced = true;
    for (int frame = 0; frame < 3; ++frame) {
        frames.Step(ImVec2(-1, -1), false, [&] {
            const StackDepths before = Depths();
            if (BeginThemedTabBar("Tabs", 0)) {
                first_selected = BeginThemedTabItem("Timeline", nullptr, 0);
                if (first_selected) EndThemedTabItem();
                if (BeginThemedTabItem("Version Board", nullptr, 0)) EndThemedTabItem();
                EXPECT_FALSE(EndThemedTabBar());
            }
            // Compared outside the if, so the stacks must also balance when the bar does not open.
            // One bad frame keeps the flag false.
            balanced = balanced && Depths() == before;
            names = TabNames("Tabs");
        });
    }
    EXPECT_TRUE(balanced);
    EXPECT_TRUE(first_selected);
    EXPECT_EQ(names, (std::vector<std::string>{"Timeline", "Versions"}));
}

TEST(ThemedTabsTest, SectionHeaderOpensOnClickAndLeavesTheStyleAsFound) {
    testsupport::HeadlessFrames frames;
    // Starts true so that the first check proves the header itself reported closed.
    bool open = true;
    bool balanced = true;
    ImVec2 header_centre;
    auto body = [&] {
        const StackDepths before = Depths();
        open = ThemedCollapsingHeader("Colour", 0);
        header_centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                               (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        balanced = balanced && Depths() == before;
    };
    frames.Step(ImVec2(-1, -1), false, body);
    EXPECT_FALSE(open);
    // The centre is known only after the first frame has laid the header out. The click is then a
    // press in one frame and a release in the next, with one more frame to settle.
    frames.Step(header_centre, true, body);
    frames.Step(header_centre, false, body);
    frames.Step(header_centre, false, body);
    EXPECT_TRUE(open);
    EXPECT_TRUE(balanced);
}

TEST(ThemedTabsTest, TabBodyRecordsFocusAndClearsItOnClose) {
    testsupport::HeadlessFrames frames;
    bool hovered = false;
    bool cleared = false;
    // ImGui finds the hovered window from those of earlier frames, so a single frame would not be
    // enough.
    for (int frame = 0; frame < 2; ++frame) {
        frames.Step(ImVec2(50, 50), false, [&] {
            PanelTabBarHeader("##Body");
            // Has to be read before the body is closed, since closing clears it.
            hovered = PanelTabHost().hovered;
            ClosePanelTabBody();
            cleared = !PanelTabHost().hovered && !PanelTabHost().focused;
            SetTooltipInMainViewport("frame %d", frame);
        });
    }
    EXPECT_TRUE(hovered);
    EXPECT_TRUE(cleared);
}

}  // namespace
