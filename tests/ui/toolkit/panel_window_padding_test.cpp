/*
 * Checks that the interface level decides how much vertical padding a panel window gets. Each step
 * writes a level file and has it read, then opens a panel in a fresh headless frame and looks at
 * the padding the window took.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <imgui_internal.h>

#include "settings/interface_state_level.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

void ReadLevel(const char* word) {
    const testsupport::TempDir dir;  // a folder of its own: another run at once writes its own level
    const std::filesystem::path file = dir / "level.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << "{\"ui_level\": \"" << word << "\"}";
    ReadInterfaceLevelAtStart(file.string());
}

// The padding a panel window begun after EssentialPanelPadding gets, and the answer.
std::pair<ImVec2, bool> PaddingOfPanel(ImVec2 style_padding) {
    testsupport::HeadlessFrames frames(ImVec2(400.0f, 300.0f));
    ImGui::GetStyle().WindowPadding = style_padding;
    ImVec2 inside;
    bool pushed = false;
    frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
        pushed = EssentialPanelPadding();
        ImGui::Begin("panel");
        // Begin has already copied the style's padding into the window, so popping here does not
        // alter what is read below. A pop without a push would unbalance ImGui's style stack.
        if (pushed) ImGui::PopStyleVar();
        inside = ImGui::GetCurrentWindow()->WindowPadding;
        ImGui::End();
    });
    return {inside, pushed};
}

TEST(PanelWindowPadding, EssentialLevelTightensOnlyTheVerticalPadding) {
    ReadLevel("essential");
    auto [padding, pushed] = PaddingOfPanel(ImVec2(8.0f, 8.0f));
    EXPECT_TRUE(pushed);
    EXPECT_FLOAT_EQ(padding.x, 8.0f);
    EXPECT_FLOAT_EQ(padding.y, 4.0f);
    std::tie(padding, pushed) = PaddingOfPanel(ImVec2(8.0f, 2.0f));  // already tighter: kept
    EXPECT_FLOAT_EQ(padding.y, 2.0f);

    ReadLevel("complete");
    std::tie(padding, pushed) = PaddingOfPanel(ImVec2(8.0f, 8.0f));
    EXPECT_FALSE(pushed);
    EXPECT_FLOAT_EQ(padding.y, 8.0f);
}

}  // namespace
