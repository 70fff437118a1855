#include "app/input/press_event_timing.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

// Two clicks in the toolkit's real frame loop: each press shown on a frame of
// its own, a release frame between them, the frames `frame_seconds` apart and
// the presses' events `event_gap` apart, the second known to be made no
// earlier than `earliest_gap` after the first (no bound when negative).
// Answers whether the second press read as a double-click.
bool SecondPressDoubleClicks(double frame_seconds, double event_gap, double earliest_gap = -1.0) {
    testsupport::HeadlessFrames frames;
    PressEventTiming timing;
    ImGuiIO& io = frames.Io();
    bool double_clicked = false;
    const double first_press_at = 10.0;
    const struct {
        bool down;
        double press_at;  // < 0: no press shown on this frame
    } steps[] = {{false, -1}, {true, first_press_at}, {false, -1}, {true, first_press_at + event_gap}, {false, -1}};
    for (const auto& step : steps) {
        io.DeltaTime = static_cast<float>(frame_seconds);
        io.MousePos = ImVec2(100.0f, 100.0f);
        io.MouseDown[0] = step.down;
        const bool second = step.press_at > first_press_at;
        if (second && earliest_gap >= 0.0) timing.ShowPress(io, 0, first_press_at + earliest_gap, step.press_at);
        else if (step.press_at >= 0.0)
            timing.ShowPress(io, 0, step.press_at);
        ImGui::NewFrame();
        if (step.press_at > first_press_at) double_clicked = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
        ImGui::Render();
    }
    return double_clicked;
}

TEST(PressEventTiming, APairIsTimedByItsEventsNotByTheFramesThatShowedIt) {
    struct Case {
        double frame_seconds, event_gap;
        bool double_click;
    } const cases[] = {
        {0.2, 0.1, true},    // slow frames: shown 0.4 s apart, made 0.1 s apart
        {0.5, 0.25, true},   // very slow frames
        {0.2, 0.5, false},   // slow frames, presses too far apart
        {0.05, 0.5, false},  // fast frames that show two far presses close together
        {0.016, 0.2, true},  // an ordinary double-click at 60 frames a second
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondPressDoubleClicks(c.frame_seconds, c.event_gap), c.double_click)
            << "frames " << c.frame_seconds << " s apart, presses " << c.event_gap << " s apart";
    // Delivered 0.42 s after the first, but queued while a slow frame was
    // drawn from 0.02 s after it: it may have been made then.
    EXPECT_TRUE(SecondPressDoubleClicks(0.4, 0.42, 0.02));
    EXPECT_FALSE(SecondPressDoubleClicks(0.4, 0.9, 0.5)) << "queued, but never within the time";
}

TEST(PressEventTiming, TheFirstPressNeverPairsWithTheToolkitsOwnLastClick) {
    testsupport::HeadlessFrames frames;
    PressEventTiming timing;
    ImGuiIO& io = frames.Io();
    // A click the toolkit saw without an event time (a script's pointer)...
    for (const bool down : {true, false}) {
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::Render();
    }
    // ...then the first press with one, a frame later: not its pair.
    io.MouseDown[0] = true;
    timing.ShowPress(io, 0, 3.0);
    ImGui::NewFrame();
    EXPECT_TRUE(ImGui::IsMouseClicked(ImGuiMouseButton_Left));
    EXPECT_FALSE(ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left));
    ImGui::Render();
}

}  // namespace
