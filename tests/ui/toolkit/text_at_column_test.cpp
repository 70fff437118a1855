/*
 * Draws one long sentence through TextAtColumn in an offset window of a headless frame, then
 * checks the rectangle and text colour that ImGui reports. The values are captured inside the
 * frame callback, where the window and its last item are current, and compared once the step has
 * ended.
 */
#include <gtest/gtest.h>

#include <string>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/text_at_column.h"

namespace {

// A window away from the screen's corner: the wrap must follow the column on
// screen, not the window's own coordinates.
TEST(TextAtColumn, WrapsWithinItsColumnAndRestoresTheStyle) {
    testsupport::HeadlessFrames frames;
    const std::string text = "a long guest note that cannot fit in one line of a narrow card";
    ImVec2 min, max;
    ImVec4 colour_before, colour_after;
    frames.Step(
        ImVec2(-1, -1), false, [] {},
        [&] {
            ImGui::SetNextWindowPos(ImVec2(300.0f, 40.0f));
            ImGui::SetNextWindowSize(ImVec2(600.0f, 300.0f));
            const bool open = ImGui::Begin("card", nullptr, ImGuiWindowFlags_NoDecoration);
            colour_before = ImGui::GetStyleColorVec4(ImGuiCol_Text);
            TextAtColumn(text, 420.0f, 120.0f, IM_COL32(255, 0, 0, 255));
            // ImGui's item rectangle describes the last item submitted, so it has to be read
            // before anything else is drawn in the window.
            min = ImGui::GetItemRectMin();
            max = ImGui::GetItemRectMax();
            colour_after = ImGui::GetStyleColorVec4(ImGuiCol_Text);
            return open;
        });
    EXPECT_FLOAT_EQ(min.x, 420.0f);
    // The column ends at 420 + 120 = 540; the extra half pixel is tolerance.
    EXPECT_LE(max.x, 540.5f) << "wrapped within the column";
    EXPECT_GT(max.y - min.y, 2.0f * ImGui::GetFontSize()) << "several lines";
    EXPECT_EQ(colour_after.x, colour_before.x) << "the text colour is restored";
    EXPECT_EQ(colour_after.y, colour_before.y);
}

}  // namespace
