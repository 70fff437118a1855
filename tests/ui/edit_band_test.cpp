/*
 * Drives the edit band through headless interface frames with a scripted mouse and checks the edit
 * positions it reports. The fixture lays out two clips of 40 and 60 frames over a band 400 units
 * wide, so one edit frame covers 4 units. Press, drag and release are spread over successive
 * frames, and their order matters because a drag exists only while the button from an earlier
 * frame is still held. A second test checks that drawing the band leaves the caller's layout
 * cursor where it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include <imgui.h>

#include "playback/edit/edit_band_segments.h"
#include "playback/edit/edit_model.h"
#include "tests/support/headless_imgui.h"
#include "ui/timeline/edit_band.h"

namespace {

// A headless interface context whose frames the test steps with a given mouse.
class EditBandDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = BuildEditFilmLayout({EditFilmRow{40, -1, -1, 24.0}, EditFilmRow{60, -1, -1, 24.0}}, true);
        model_.revision = 1;
        // The width must equal x1 - x0 of the band drawn in Frame, 500 - 100, or the segments
        // would not line up with the mouse positions.
        segments_ = EditBandSegments(model_, 400.0f, 1.0f);
    }

    // One interface frame with the mouse at x (y on the band) and the button state.
    EditBandResult Frame(float mouse_x, bool down, bool compact = true) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(mouse_x, 60.0f);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(800.0f, 600.0f));
        // Without NoMove a drag could move the window itself instead of staying with the band.
        ImGui::Begin("band", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        EditBandInput input;
        input.x0 = 100.0f;
        input.y0 = 50.0f;
        input.x1 = 500.0f;
        input.y1 = 70.0f;
        input.compact = compact;
        // The band gets pointers to the fixture's own model and segments, which stay alive for the
        // whole test.
        input.model = &model_;
        input.segments = &segments_;
        input.playhead = 10;
        input.current_clip = 0;
        input.left_text = "left";
        input.right_text = "right";
        const EditBandResult result = DrawEditBand(input);
        segments_drawn_ = ImGui::GetWindowDrawList()->CmdBuffer.Size > 0;
        ImGui::End();
        ImGui::Render();
        return result;
    }

    HeadlessImGui interface_{ImVec2(800.0f, 600.0f)};
    EditTimeline model_;
    std::vector<EditBandSegment> segments_;
    bool segments_drawn_ = false;
};

TEST_F(EditBandDrawTest, PressDragAndReleaseReportEditPositions) {
    EditBandResult result = Frame(300.0f, false);
    EXPECT_FALSE(result.pressed);
    EXPECT_EQ(result.position, -1) << "hovering alone gives no position";
    // The compact band starts 3 units below the y0 of 50 it was given.
    EXPECT_EQ(result.rect.y0, 53.0f);
    EXPECT_TRUE(segments_drawn_);

    result = Frame(300.0f, true);
    EXPECT_TRUE(result.pressed);
    // (300 - 100) / 400 of 100 frames is frame 50.
    EXPECT_EQ(result.position, 50);

    // 790 is past the band's right edge at 500 but still inside the 800 wide window. The position
    // is clamped to 99, as frames count from 0.
    result = Frame(790.0f, true);
    EXPECT_TRUE(result.pressed) << "the drag keeps the button beyond the band";
    EXPECT_EQ(result.position, 99) << "beyond the right edge: the edit's last frame";

    result = Frame(150.0f, false);
    EXPECT_FALSE(result.pressed);
    EXPECT_TRUE(result.released);
    // The release frame still carries a position: (150 - 100) / 400 of 100 is 12.5, cut down to
    // 12.
    EXPECT_EQ(result.position, 12);

    // The button was already up, so the release is reported for one frame and not repeated.
    result = Frame(150.0f, false);
    EXPECT_FALSE(result.released);
    EXPECT_EQ(result.position, -1);
}

TEST_F(EditBandDrawTest, FullBandKeepsTheCallersCursor) {
    Frame(10.0f, false, false);  // settles the window
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(10.0f, 10.0f);
    ImGui::NewFrame();
    // The same window name as in Frame, so this reuses the window already placed and sized there.
    ImGui::Begin("band");
    const ImVec2 before = ImGui::GetCursorScreenPos();
    EditBandInput input;
    input.x0 = 100.0f;
    input.y0 = 50.0f;
    input.x1 = 500.0f;
    input.y1 = 90.0f;
    input.model = &model_;
    input.segments = &segments_;
    DrawEditBand(input);
    // Read before End, since the cursor belongs to the current window. The band is placed by its
    // own coordinates, so content the caller draws next must not shift.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::End();
    ImGui::Render();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
}

}  // namespace
