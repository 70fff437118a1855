// The A/B compare's views, its menu commands and its per-step upkeep.
#include "playback/ab_compare/ab_compare_state.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "settings/interface_state_store.h"
#include "settings/preference_store.h"

namespace {

AbCompareState ComparingIn(AbView view) {
    AbCompareState state;
    state.ab_mode = true;
    state.view = view;
    return state;
}

// A stored view has no effect while compare is off: BAlone then reads back as Wipe. That answer
// alone doesn't mean a wipe is on screen, so IsAbWipeShown needs compare on as well and gives
// false for (false, Wipe).
TEST(AbViewRules, EffectiveViewAndWipeShownFollowCompare) {
    EXPECT_EQ(EffectiveAbView(false, AbView::BAlone), AbView::Wipe);
    EXPECT_EQ(EffectiveAbView(true, AbView::BAlone), AbView::BAlone);
    EXPECT_TRUE(IsAbWipeShown(true, AbView::Wipe));
    EXPECT_FALSE(IsAbWipeShown(false, AbView::Wipe));
    EXPECT_FALSE(IsAbWipeShown(true, AbView::AAlone));
}

TEST(AbViewRules, FlipNamesAndWipePositions) {
    EXPECT_EQ(FlipAbView(AbView::BAlone), AbView::AAlone);
    EXPECT_EQ(FlipAbView(AbView::AAlone), AbView::BAlone);
    EXPECT_EQ(FlipAbView(AbView::Wipe), AbView::BAlone);
    EXPECT_STREQ(AbViewName(AbView::AAlone), "a");
    EXPECT_STREQ(AbViewName(AbView::BAlone), "b");
    EXPECT_STREQ(AbViewName(static_cast<AbView>(7)), "wipe");
    // The single views give 2.0 and -1.0, outside the 0 to 1 that ClampWipePosition allows, so the
    // dividing line can't fall inside the picture. Just the wipe passes the stored 0.3 through.
    EXPECT_FLOAT_EQ(WipePositionForView(AbView::AAlone, 0.3f), 2.0f);
    EXPECT_FLOAT_EQ(WipePositionForView(AbView::BAlone, 0.3f), -1.0f);
    EXPECT_FLOAT_EQ(WipePositionForView(AbView::Wipe, 0.3f), 0.3f);
}

TEST(AbViewRules, WipeValuesComingFromOutsideAreKeptInRange) {
    EXPECT_FLOAT_EQ(ClampWipePosition(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampWipePosition(1.5f), 1.0f);
    // Non-finite input goes to the middle, not to the nearest end; a plain clamp would turn
    // infinity into 1.0, and NaN fails both range comparisons.
    EXPECT_FLOAT_EQ(ClampWipePosition(std::numeric_limits<float>::quiet_NaN()), 0.5f);
    EXPECT_FLOAT_EQ(ClampWipePosition(std::numeric_limits<float>::infinity()), 0.5f);
    // Whole turns are dropped: -90 + 360 = 270 and 725 - 2 x 360 = 5. The upper end is open, so
    // 360 itself becomes 0.
    EXPECT_FLOAT_EQ(WrapDegrees(-90.0f), 270.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(725.0f), 5.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(360.0f), 0.0f);
    EXPECT_FLOAT_EQ(WrapDegrees(std::numeric_limits<float>::infinity()), 0.0f);
    // A hair below zero must not round up to 360, outside [0, 360).
    const float wrapped = WrapDegrees(-1e-6f);
    // Floats just under 360 lie about 0.00003 apart, so 360 - 0.000001 rounds to exactly 360.
    // Adding a turn to a negative remainder is therefore not enough by itself.
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 360.0f);
    // -0.0 equals 0.0 in a comparison, so the sign bit has to be looked at; std::fmod(-360, 360)
    // yields -0.0.
    EXPECT_FALSE(std::signbit(WrapDegrees(-360.0f)));
}

TEST(AbViewRules, ViewWordsParseInAnyCase) {
    AbViewWordMeaning meaning;
    ASSERT_TRUE(ParseAbTrueDifference("Difference", meaning));
    EXPECT_EQ(meaning.view, AbView::Wipe);
    EXPECT_TRUE(meaning.difference);
    EXPECT_FALSE(meaning.true_difference);
    ASSERT_TRUE(ParseAbTrueDifference("TRUE_DIFFERENCE", meaning));
    EXPECT_TRUE(meaning.true_difference);
    // The same object is reused and still holds a difference meaning from the parse before, so a
    // plain view word must write the switches too.
    ASSERT_TRUE(ParseAbTrueDifference("B", meaning));
    EXPECT_EQ(meaning.view, AbView::BAlone);
    EXPECT_FALSE(meaning.difference);
    EXPECT_FALSE(ParseAbTrueDifference("side-by-side", meaning));
    EXPECT_FALSE(ParseAbTrueDifference("", meaning));
    EXPECT_EQ(meaning.view, AbView::BAlone);  // untouched by a refusal

    // Each narrower parser refuses the words of the wider one.
    int32_t view = 2;
    EXPECT_TRUE(ParseAbView("WiPe", view));
    EXPECT_EQ(view, 1);
    EXPECT_FALSE(ParseAbView(" wipe", view));
    EXPECT_FALSE(ParseAbView("difference", view));
    ASSERT_TRUE(ParseAbDifference("Difference", meaning));
    EXPECT_TRUE(meaning.difference);
    EXPECT_FALSE(ParseAbDifference("true_difference", meaning));
    ASSERT_TRUE(ParseAbDifference("A", meaning));
    EXPECT_EQ(meaning.view, AbView::AAlone);
    EXPECT_FALSE(meaning.difference);
}

TEST(AbViewRules, TrackLetterColoursAreFixed) {
    EXPECT_EQ(AbTrackColor(0), (AbLetterColour{240, 170, 60}));
    EXPECT_EQ(AbTrackColor(1), (AbLetterColour{80, 170, 255}));
    // Index 5 takes track 0's colour although it is odd, so an index past the two tracks falls
    // back to the first and doesn't alternate.
    EXPECT_EQ(AbTrackColor(5), AbTrackColor(0));
}

// The word follows what is visible: compare must be on, the view must be the wipe and `difference`
// must be set; then `true_difference` picks the longer word.
TEST(AbViewWordOfState, NamesTheDifferenceOnlyWhereItShows) {
    AbCompareState state;  // compare off
    state.view = AbView::BAlone;
    state.difference = true;
    EXPECT_STREQ(AbViewWord(state), "wipe");
    state = ComparingIn(AbView::Wipe);
    state.difference = true;
    EXPECT_STREQ(AbViewWord(state), "difference");
    state.true_difference = true;
    EXPECT_STREQ(AbViewWord(state), "true_difference");
    state.view = AbView::AAlone;
    EXPECT_STREQ(AbViewWord(state), "a");
    state.difference = false;
    state.true_difference = true;  // never shown without `difference`
    state.view = AbView::Wipe;
    EXPECT_STREQ(AbViewWord(state), "wipe");
}

TEST(AbViewCommands, IgnoredWhileCompareIsOff) {
    AbCompareState state;
    for (AbViewCommand command : {AbViewCommand::AAlone, AbViewCommand::BAlone, AbViewCommand::Wipe,
                                  AbViewCommand::Flip, AbViewCommand::Difference}) {
        EXPECT_FALSE(ApplyAbViewCommand(state, command));
    }
    EXPECT_EQ(state.view, AbView::Wipe);
    EXPECT_FALSE(state.difference);
}

TEST(AbViewCommands, ViewCommandsSetTheViewAndClearTheSwitches) {
    struct Case {
        AbViewCommand command;
        AbView from;
        AbView view;
        bool difference;
    };
    const Case cases[] = {
        {AbViewCommand::AAlone, AbView::Wipe, AbView::AAlone, false},
        {AbViewCommand::BAlone, AbView::Wipe, AbView::BAlone, false},
        {AbViewCommand::Wipe, AbView::BAlone, AbView::Wipe, false},
        {AbViewCommand::Flip, AbView::BAlone, AbView::AAlone, false},
        {AbViewCommand::Flip, AbView::Wipe, AbView::BAlone, false},
        {AbViewCommand::Difference, AbView::AAlone, AbView::Wipe, true},
    };
    for (const Case& c : cases) {
        AbCompareState state = ComparingIn(c.from);
        // Both switches start on, so a command that forgets to clear them fails. Difference leaves
        // its own switch on, moves to the wipe and still turns `true_difference` off.
        state.difference = true;
        state.true_difference = true;
        EXPECT_TRUE(ApplyAbViewCommand(state, c.command));
        EXPECT_EQ(state.view, c.view);
        EXPECT_EQ(state.difference, c.difference);
        EXPECT_FALSE(state.true_difference);
    }
}

// Settling makes the stored state agree with what can be shown. With compare off the view returns
// to the wipe and both switches drop; with compare on, a single view stays and the switch gives
// way to it.
TEST(AbSettle, KeepsTheWipeWhileOffAndClearsStrayDifferenceSwitches) {
    AbCompareState state;
    state.view = AbView::BAlone;
    state.difference = true;
    state.true_difference = true;
    SettleAbCompareState(state);
    EXPECT_EQ(state.view, AbView::Wipe);
    EXPECT_FALSE(state.difference);
    EXPECT_FALSE(state.true_difference);

    state = ComparingIn(AbView::Wipe);
    state.true_difference = true;  // alone it never stays
    SettleAbCompareState(state);
    EXPECT_FALSE(state.true_difference);

    state = ComparingIn(AbView::Wipe);
    state.difference = true;
    state.true_difference = true;
    SettleAbCompareState(state);
    EXPECT_TRUE(state.difference);
    EXPECT_TRUE(state.true_difference);

    state = ComparingIn(AbView::AAlone);
    state.difference = true;
    SettleAbCompareState(state);
    EXPECT_EQ(state.view, AbView::AAlone);
    EXPECT_FALSE(state.difference);
}

TEST(AbLabelOptions, ComeFromAndGoToTheLiveSettings) {
    // InterfaceState() outlives this test, so the old mode is saved and put back at the end. The
    // checks between are EXPECTs, which don't return early, so the restoring line is reached after
    // a failed check too.
    const int32_t kept_mode = InterfaceState().ab_label_mode;
    InterfaceState().ab_label_mode = kAbLabelNever;
    AbCompareState state;
    LoadAbLabelOptions(state);
    EXPECT_EQ(state.label_mode, kAbLabelNever);
    SetAbLabelMode(state, kAbLabelAlways, 12.5);
    EXPECT_EQ(state.label_mode, kAbLabelAlways);
    EXPECT_DOUBLE_EQ(state.label_interaction_time, 12.5);
    EXPECT_EQ(InterfaceState().ab_label_mode, kAbLabelAlways);
    InterfaceState().ab_label_mode = kept_mode;
}

}  // namespace
