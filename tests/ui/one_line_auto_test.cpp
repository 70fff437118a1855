#include "ui/timeline/one_line_auto.h"

#include <gtest/gtest.h>

namespace {

// Heights at scale 1: one line 48, full minimum 150, thumbs minimum 180,
// default full 210, hysteresis 24.
constexpr float kOneLine = 48.0f, kFullMin = 150.0f, kThumbs = 180.0f, kDefault = 210.0f;

class OneLineAutoTest : public testing::Test {
protected:
    void SetUp() override { OneLineAuto() = OneLineAutoRecord{}; }

    static OneLineAutoOutcome Frame(float height, bool down = false, bool resizable = true, int32_t level = 1) {
        OneLineAutoInput in;
        in.level = level;
        in.panel_height = height;
        in.full_minimum = kFullMin;
        in.one_line_height = kOneLine;
        in.default_full = kDefault;
        in.mouse_down = down;
        in.resizable = resizable;
        in.thumbs_minimum = kThumbs;
        in.hysteresis = 24.0f;
        return UpdateOneLineAuto(in);
    }
    // The first frame a level is seen counts as a level change; settle it.
    static void Settle(float height, int32_t level = 1) { Frame(height, false, true, level); }
};

TEST_F(OneLineAutoTest, WithoutASplitTheHeightAloneDecidesAndNothingIsRequested) {
    struct Case {
        float height;
        bool one_line;
    };
    for (const Case c : {Case{149.6f, false}, Case{149.4f, true}, Case{400.0f, false}, Case{48.0f, true}}) {
        const OneLineAutoOutcome out = Frame(c.height, false, false);
        EXPECT_EQ(out.one_line, c.one_line) << c.height;
        EXPECT_EQ(out.request, 0.0f) << c.height;
    }
}

// Dragging the split down folds under the thumbs minimum and snaps to the one
// line; dragging on up unfolds only past the hysteresis, at the thumbs minimum.
TEST_F(OneLineAutoTest, DraggingTheSplitFoldsAndUnfoldsWithHysteresis) {
    Settle(300.0f);
    EXPECT_EQ(Frame(300.0f, true).request, 0.0f);  // the press
    EXPECT_FALSE(Frame(190.0f, true).one_line);
    const OneLineAutoOutcome folded = Frame(179.0f, true);
    EXPECT_TRUE(folded.one_line);
    EXPECT_EQ(folded.request, kOneLine);
    const OneLineAutoOutcome held = Frame(kOneLine + 24.0f, true);
    EXPECT_TRUE(held.one_line);
    EXPECT_EQ(held.request, 0.0f) << "only a change asks for a height";
    const OneLineAutoOutcome unfolded = Frame(kOneLine + 25.0f, true);
    EXPECT_FALSE(unfolded.one_line);
    EXPECT_EQ(unfolded.request, kThumbs);
}

// Let go between the two forms, the nearer wins; a tie goes to the one line.
TEST_F(OneLineAutoTest, LettingGoBetweenTheFormsSnapsToTheNearer) {
    struct Case {
        float released_at;
        bool one_line;
        float request;
    };
    const float middle = (kOneLine + kFullMin) / 2.0f;
    for (const Case c :
         {Case{middle, true, kOneLine}, Case{middle + 1.0f, false, kFullMin}, Case{60.0f, true, kOneLine}}) {
        SetUp();
        Settle(c.released_at);
        Frame(300.0f, true);  // pressed at another height: the split moved
        Frame(c.released_at, true);
        const OneLineAutoOutcome out = Frame(c.released_at, false);
        EXPECT_EQ(out.one_line, c.one_line) << c.released_at;
        EXPECT_EQ(out.request, c.request) << c.released_at;
    }
    SetUp();
    Settle(100.0f);
    Frame(100.0f, true);
    EXPECT_EQ(Frame(100.0f, false).request, 0.0f) << "a click that moved nothing is no release of the split";
}

// Each level keeps its own form and full height; coming back to a level
// gives its split the height that form needs.
TEST_F(OneLineAutoTest, ALevelChangeRestoresTheLevelsFormAndHeight) {
    Settle(260.0f, 1);
    EXPECT_FALSE(OneLineLevelChoice(1));
    SetOneLineLevelChoice(0, true);
    const OneLineAutoOutcome essential = Frame(260.0f, false, true, 0);
    EXPECT_TRUE(essential.one_line);
    EXPECT_EQ(essential.request, kOneLine);
    Frame(kOneLine, false, true, 0);
    const OneLineAutoOutcome complete = Frame(kOneLine, false, true, 1);
    EXPECT_FALSE(complete.one_line);
    EXPECT_EQ(complete.request, 260.0f) << "the Complete level's remembered full height";
    EXPECT_EQ(OneLineFullHeightBack(0, kThumbs, kFullMin, kDefault), kDefault) << "none remembered for Essential";
}

// Full screen or a toggle there holds the choice against a window that is
// not resizable for 8 frames, then the rule treats the level as changed.
TEST_F(OneLineAutoTest, AHeldChoiceOutlastsEightFramesWithoutASplit) {
    Settle(300.0f);
    SetOneLineLevelChoice(1, true);
    HoldOneLineChoice(1);
    for (int frame = 0; frame < 8; ++frame) EXPECT_TRUE(Frame(300.0f, false, false).one_line) << frame;
    EXPECT_FALSE(Frame(300.0f, false, false).one_line) << "the hold is over: the height decides";

    SetOneLineLevelChoice(1, true);
    OneLineAuto().last_resizable = true;
    HoldOneLineChoice(1);
    const OneLineAutoOutcome back = Frame(300.0f, false, true);
    EXPECT_TRUE(back.one_line) << "a resizable split after the hold: the level counts as changed";
    EXPECT_EQ(back.request, kOneLine);
    EXPECT_EQ(OneLineAuto().countdown, 0);

    OneLineAuto().last_resizable = false;
    HoldOneLineChoice(1);
    EXPECT_EQ(OneLineAuto().countdown, 0) << "no hold when the rule last saw no split";
}

}  // namespace
