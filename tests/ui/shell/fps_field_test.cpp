/*
 * Exercises the frame rate field twice over: the wheel arithmetic as a plain function, then the
 * same steps through a field drawn in headless ImGui frames.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/shell/fps_field.h"

namespace {

TEST(FpsField, WheelStepsHalfAFrameWithinOneTo240) {
    // Each notch is worth 0.5 and the result is clamped afterwards: 239.8 + 0.5 = 240.3 becomes
    // 240, and 1.2 - 1.5 = -0.3 becomes 1.
    EXPECT_DOUBLE_EQ(WheeledFps(239.8, 1.0f), 240.0);
    EXPECT_DOUBLE_EQ(WheeledFps(23.976, -1.0f), 23.476);
    EXPECT_DOUBLE_EQ(WheeledFps(1.2, -3.0f), 1.0);
}

// One frame of the field at (0, 0) of the host window, the mouse at `mouse`.
FpsFieldAnswer FpsFrame(testsupport::HeadlessFrames& frames, const FpsFieldModel& model, ImVec2 mouse, float wheel) {
    FpsFieldAnswer answer;
    frames.Io().MouseWheel = wheel;
    frames.Step(mouse, false, [&] {
        ImGui::SetCursorScreenPos(ImVec2(10.0f, 10.0f));
        answer = DrawFpsInput(model);
    });
    // Cleared so that the notch counts for this one frame only.
    frames.Io().MouseWheel = 0.0f;
    return answer;
}

TEST(FpsField, TheWheelOverTheFieldMakesTheRateCustom) {
    testsupport::HeadlessFrames frames;
    FpsFieldModel model;
    model.preset_index = 0;  // 23.976
    const ImVec2 over(40.0f, 20.0f);
    // ImGui finds the hovered window from what earlier frames submitted, so a frame without wheel
    // input comes before the one that is checked.
    FpsFrame(frames, model, over, 0.0f);
    FpsFieldAnswer answer = FpsFrame(frames, model, over, -1.0f);
    EXPECT_TRUE(answer.hovered);
    ASSERT_TRUE(answer.changed);
    EXPECT_EQ(answer.preset_index, kFpsFieldCustom);
    EXPECT_NEAR(answer.custom_rate, 23.476, 1e-9);

    model.preset_index = kFpsFieldCustom;
    model.custom_rate = 239.8;
    answer = FpsFrame(frames, model, over, 2.0f);
    EXPECT_DOUBLE_EQ(answer.custom_rate, 240.0);

    // Away from the field the wheel is the viewer's, not the rate's.
    answer = FpsFrame(frames, model, ImVec2(600.0f, 300.0f), 1.0f);
    EXPECT_FALSE(answer.changed);
    EXPECT_FALSE(answer.hovered);
}

}  // namespace
