/*
 * Runs the chip through whole interface frames and reads back the rectangles it published. One
 * surroundings value is carried through the steps and changed between them, so a condition has to
 * be undone before the next can be judged alone. The published state is held by reference, so the
 * checks after a frame see what that frame wrote.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/support/headless_imgui.h"
#include "view_mode_fixture.h"
#include "viewer/view_switch.h"

namespace {

// A headless interface frame around each placing of the chip.
class ViewSwitchFrameTest : public viewtest::ViewModeTest {
protected:
    void Frame(const ViewSwitchSurroundings& surroundings) {
        ImGui::NewFrame();
        PlaceViewSwitch({}, surroundings);
        ImGui::EndFrame();
    }
    HeadlessImGui interface_{ImVec2(800.0f, 600.0f)};
};

TEST_F(ViewSwitchFrameTest, TheChipIsDrawnAtTheCompleteLevelAndSitsOutOverlapsAndEssential) {
    ViewSwitchSurroundings surroundings;
    surroundings.viewer = {0.0f, 0.0f, 800.0f, 600.0f};
    surroundings.heads_up_display = {600.0f, 0.0f, 800.0f, 30.0f};
    Frame(surroundings);
    const ViewSwitchPublished& published = PublishedViewSwitch();
    EXPECT_FALSE(published.drawn.IsEmpty());
    EXPECT_EQ(published.drawn, published.reserved);
    EXPECT_FLOAT_EQ(published.drawn.x1, 790.0f);
    EXPECT_FLOAT_EQ(published.drawn.y0, 34.0f);  // below the heads-up display
    EXPECT_FALSE(published.output.menu_open);

    // Another floating bar overlapped the place in the previous frame.
    surroundings.floating_bar_overlap_frame = ImGui::GetFrameCount();
    // NewFrame raises the frame count, so the number stored above is the previous frame's by the
    // time the chip is placed.
    Frame(surroundings);
    EXPECT_TRUE(published.drawn.IsEmpty());
    EXPECT_FALSE(published.reserved.IsEmpty());

    // -2 is neither the coming frame's number nor the one before it.
    surroundings.floating_bar_overlap_frame = -2;
    StoreInterfaceLevel(kInterfaceEssential);
    Frame(surroundings);
    EXPECT_TRUE(published.drawn.IsEmpty());
    StoreInterfaceLevel(kInterfaceComplete);
    surroundings.full_screen = true;
    Frame(surroundings);
    EXPECT_TRUE(published.drawn.IsEmpty());
}

}  // namespace
