/*
 * Runs a console body through headless frames and checks the window state left behind. Each frame
 * builds a model from the view and the state, draws it and applies the output, so a change made in
 * one frame reaches the model of the next. That is why the tests step several frames before they
 * check.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "foundation/console_store.h"
#include "foundation/console_window_model.h"
#include "tests/ui/headless_frame.h"

namespace {

// A console body over a view of 200 lines, drawn in a 760 x 400 window.
class ConsoleBodyTest : public testing::Test {
protected:
    ConsoleBodyTest() : frames_(ImVec2(760.0f, 400.0f)) {
        for (int i = 0; i < 200; ++i) view_.AddLine(ConsoleLevel::Info, "line " + std::to_string(i), "10:00:00");
    }

    // The wheel is set on every call, so a frame without one clears the previous turn. The output
    // is applied within the step, so state_ is already up to date on return.
    ConsoleBodyOutput Frame(ImVec2 mouse, bool down = false, float wheel = 0.0f) {
        ConsoleBodyOutput out;
        frames_.Io().MouseWheel = wheel;
        frames_.Step(mouse, down, [&] {
            const ConsoleBodyModel model = BuildConsoleBodyModel(view_, state_, true, 1.0f);
            out = DrawConsoleBody(view_, model, state_, hooks_);
            ApplyConsoleBodyOutput(view_, history_, state_, hooks_, out);
        });
        return out;
    }

    testsupport::HeadlessFrames frames_;
    ConsoleView view_;
    ConsoleHistory history_;
    ConsoleWindowState state_;
    ConsoleHooks hooks_;
};

TEST_F(ConsoleBodyTest, TheListFollowsItsEndUntilTheWheelMovesItAwayAndCountsWhatArrivesMeanwhile) {
    for (int i = 0; i < 3; ++i) Frame(ImVec2(-1.0f, -1.0f));
    EXPECT_TRUE(state_.follows);
    EXPECT_EQ(state_.shown_count, 200u);
    // ImGui sends the wheel to the window under the mouse, so the pointer rests over the list
    // before the wheel turns.
    Frame(ImVec2(380.0f, 200.0f));
    // Lines arriving while it follows keep it at its end.
    view_.AddLine(ConsoleLevel::Info, "while following", "10:00:00");
    Frame(ImVec2(380.0f, 200.0f));
    EXPECT_TRUE(state_.follows);
    Frame(ImVec2(380.0f, 200.0f), false, 3.0f);
    Frame(ImVec2(380.0f, 200.0f));
    EXPECT_FALSE(state_.follows) << "scrolled up by the wheel";
    view_.AddLine(ConsoleLevel::Info, "new one", "10:00:01");
    view_.AddLine(ConsoleLevel::Info, "new two", "10:00:01");
    Frame(ImVec2(380.0f, 200.0f));
    // Two, not three: the line added while the list still followed its end is not counted as new.
    EXPECT_EQ(state_.new_lines, 2u);
    state_.scroll_to_newest = true;
    Frame(ImVec2(-1.0f, -1.0f));
    Frame(ImVec2(-1.0f, -1.0f));
    EXPECT_TRUE(state_.follows);
    EXPECT_EQ(state_.new_lines, 0u);
}

TEST_F(ConsoleBodyTest, APillClickHidesItsGroupAndTheRectanglesAreReported) {
    view_.AddLine(ConsoleLevel::Error, "failed", "10:00:02");
    ConsoleBodyOutput out = Frame(ImVec2(-1.0f, -1.0f));
    const ConsoleRect info = out.pill_rects[2];
    ASSERT_GT(info.max_x, info.min_x);
    EXPECT_GT(out.filter_rect.min_x, out.pill_rects[4].max_x) << "the filter after the pills";
    const ImVec2 centre((info.min_x + info.max_x) / 2, (info.min_y + info.max_y) / 2);
    // Hover, press and release each take their own frame, as a click needs the button to go down
    // and up over the same item.
    Frame(centre);
    Frame(centre, true);
    out = Frame(centre, false);
    EXPECT_FALSE(state_.show[2]);
    // 200 info lines and 1 error make 201; hiding the info group leaves 1.
    EXPECT_EQ(state_.shown_count, 1u) << "only the error line is left";
    EXPECT_EQ(state_.level_index.counts[0], 1u);
    EXPECT_EQ(state_.level_index.counts[2], 200u) << "hidden lines are still counted";
}

}  // namespace
