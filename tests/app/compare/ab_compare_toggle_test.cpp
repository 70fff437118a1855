/*
 * Checks the two things one compare toggle can do. Outside the Steps view each call flips
 * ab_compare_on in the loop state, and the outcome asks for a file only when compare has just come
 * on with track B empty; in the Steps view the look changes instead. The Steps view record, the
 * view mode and the track's file list outlive the fixture, so teardown resets them, while state_
 * starts fresh with each test.
 */
#include "app/compare/ab_compare_toggle.h"

#include <gtest/gtest.h>

#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_view.h"
#include "playback/track_frames/clip_file_list.h"
#include "viewer/view_mode.h"

namespace {

constexpr int kTrackB = 1;

class AbCompareToggle : public ::testing::Test {
protected:
    void TearDown() override {
        TheStepsView() = StepsViewState{};
        StoreViewMode(kViewPicture);
        TrackClipFiles(kTrackB).Assign({});
    }
    MainLoopState state_;
};

TEST_F(AbCompareToggle, OutsideTheStepsViewCompareFlipsAndAsksForAnEmptyTrackB) {
    AbToggleOutcome outcome = ToggleAbCompareMode(state_);
    EXPECT_TRUE(state_.ab_compare_on);
    EXPECT_TRUE(outcome.wants_track_b_file) << "nothing is on track B";

    outcome = ToggleAbCompareMode(state_);
    EXPECT_FALSE(state_.ab_compare_on);
    EXPECT_FALSE(outcome.wants_track_b_file) << "turning off asks nothing";

    TrackClipFiles(kTrackB).Assign({"/shots/sh010_v002.1001.exr"});
    outcome = ToggleAbCompareMode(state_);
    EXPECT_TRUE(state_.ab_compare_on);
    EXPECT_FALSE(outcome.wants_track_b_file) << "track B holds a sequence";
}

// The Steps view sets compare itself every frame: a flip there would be undone
// at once (and could open B's chooser), so the toggle swaps the view's look.
TEST_F(AbCompareToggle, InTheStepsViewTheLookSwapsAndCompareIsLeftAlone) {
    TheStepsView().active = true;
    StoreViewMode(kViewSteps);
    ASSERT_TRUE(StepsViewActive());
    TheStepsView().look = kStepsLookDifference;
    // Difference leads to Stack but is never a result here, so repeated toggles alternate between
    // Stack and Wipe. Every case starts from an explicit look and does not depend on the one
    // before.
    const struct {
        StepsLook before, after;
    } cases[] = {
        {kStepsLookDifference, kStepsLookStack}, {kStepsLookStack, kStepsLookWipe}, {kStepsLookWipe, kStepsLookStack}};
    for (const auto& c : cases) {
        TheStepsView().look = c.before;
        const AbToggleOutcome outcome = ToggleAbCompareMode(state_);
        EXPECT_FALSE(outcome.wants_track_b_file);
        EXPECT_EQ(TheStepsView().look, c.after) << "from look " << c.before;
        EXPECT_FALSE(state_.ab_compare_on);
    }
}

}  // namespace
