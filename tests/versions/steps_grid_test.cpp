// The Steps grid's arithmetic: pane shapes, frames lined up by number, the
// labels, the play range and the wait gate.
#include <gtest/gtest.h>

#include "versions/steps_grid.h"
#include "versions/steps_wait_gate.h"

namespace {

// Hand-built stacks and plain numbers go into the grid's functions, and the boxes, frame indices,
// labels and hold decisions that come back are compared with exact values. StackOf turns pairs of
// length and first frame number into one-row steps and puts both the clock and the current step on
// index 0, so a test that needs another choice sets it afterwards. It fills the steps directly
// rather than through AddStep, so no name or size check runs on them. The wait gate tests keep one
// gate across calls, so the order of the calls and their rising times are part of what is tested.
StepsStack StackOf(const std::vector<std::pair<int32_t, int32_t>>& frames_and_first) {
    StepsStack stack;
    for (std::size_t i = 0; i < frames_and_first.size(); ++i) {
        StepsStack::Step step;
        step.name = "s" + std::to_string(i);
        StepsStack::Row row;
        row.path = "/m/" + step.name + ".mov";
        row.frames = frames_and_first[i].first;
        row.first_frame = frames_and_first[i].second;
        step.rows.push_back(row);
        stack.steps.push_back(step);
    }
    stack.clock = 0;
    stack.current = 0;
    return stack;
}

TEST(StepsGrid, PanesLieInANearSquareGridRowByRow) {
    // The expected columns are the square root of the pane count rounded up, and the rows are as
    // many as then needed: 5 panes give 3 columns and 2 rows, with one place left open.
    const std::vector<std::pair<int32_t, StepsGridShape>> table{{1, {1, 1}}, {2, {2, 1}}, {3, {2, 2}},
                                                                {4, {2, 2}}, {5, {3, 2}}, {6, {3, 2}}};
    for (const auto& [panes, shape] : table) {
        const StepsGridShape got = StepsGridShapeFor(panes);
        EXPECT_EQ(got.columns, shape.columns) << panes;
        EXPECT_EQ(got.rows, shape.rows) << panes;
    }
    // Five panes in 296 x 204 with a gap of 4: three columns of 96, two rows of 100.
    const auto boxes = StepsPaneBoxes(5, 10, 20, 296, 204, 4);
    ASSERT_EQ(boxes.size(), 5u);
    // Boxes are left, top, right, bottom. A column starts every 96 + 4 = 100, so the third starts
    // at 10 + 200 = 210; the fourth pane wraps to the second row at 20 + 100 + 4 = 124.
    EXPECT_EQ(boxes[0], (std::array<float, 4>{10, 20, 106, 120}));
    EXPECT_EQ(boxes[2], (std::array<float, 4>{210, 20, 306, 120}));
    EXPECT_EQ(boxes[3], (std::array<float, 4>{10, 124, 106, 224}));
    EXPECT_EQ(boxes[4], (std::array<float, 4>{110, 124, 206, 224}));
}

TEST(StepsGrid, PanesShowTheFrameWithTheNumberOnScreen) {
    // The clock row starts at 1001, the other at 1; the playhead is on index 10 (1011).
    struct Case {
        int32_t frames;
        bool has_frame;
        const char* label;
    };
    // Number 1011 in a row that starts at 1 is index 1010, so the row needs at least 1011 frames.
    // With 1010 frames its last index is 1009 and the pane has nothing to show.
    for (const Case& c : {Case{1011, true, "s1 \xC2\xB7 frame 1011"}, Case{1010, false, "s1 \xC2\xB7 no frame 1011"}}) {
        StepsStack stack = StackOf({{100, 1001}, {c.frames, 1}});
        // Only the current step moves; the clock stays on step 0. The frame number is therefore
        // still counted from 1001, while the current mark goes to the second pane.
        stack.current = 1;
        const auto panes = BuildStepsPanes(stack, 0, 10, 1001, 1011);
        ASSERT_EQ(panes.size(), 2u);
        EXPECT_EQ(panes[0].frame, 10);
        EXPECT_EQ(panes[1].has_frame, c.has_frame);
        EXPECT_EQ(panes[1].frame, c.has_frame ? 1010 : -1);
        EXPECT_TRUE(panes[1].is_current);
        EXPECT_EQ(panes[1].label, c.label);
    }
}

TEST(StepsGrid, ARowOfUnknownLengthLoadsAndAMissingLineHasNoFrame) {
    StepsStack stack = StackOf({{100, 1001}, {0, 1001}, {100, 1001}});
    // The length is still 100 here, so it is the cleared path alone that makes the third pane
    // report line -1. The second pane has a path but a length of 0, which counts as still loading
    // rather than as a missing frame.
    stack.steps[2].rows[0].path.clear();
    const auto panes = BuildStepsPanes(stack, 0, 3, 1001, 1004);
    EXPECT_TRUE(panes[1].probing);
    EXPECT_EQ(panes[1].label, "s1 \xC2\xB7 loading");
    EXPECT_EQ(panes[2].line, -1);
    EXPECT_FALSE(panes[2].probing);
    EXPECT_EQ(panes[2].label, "s2 \xC2\xB7 no frame 1004");
    EXPECT_TRUE(BuildStepsPanes(stack, 5, 0, 1, 1)[0].label.find("no frame 1") != std::string::npos);
}

TEST(StepsGrid, LabelsTakeTheirOptionalTexts) {
    EXPECT_EQ(StepsPaneLabel("Anim", "v003", "", 1012, true), "Anim \xC2\xB7 v003 \xC2\xB7 frame 1012");
    // An empty text takes its separator with it, so no stray dot leads the label.
    EXPECT_EQ(StepsPaneLabel("", "", "", 7, false), "no frame 7");
}

TEST(StepsGrid, PlayRangesAndTheNextFrame) {
    struct Case {
        int32_t in, out, n, first, last;
    };
    // A negative start becomes 0, and an end of -1 means the last frame: -5 to -1 of 100 gives 0
    // to 99. An end past the media is cut, 250 to 99, and media of no frames gives 0 to 0 rather
    // than a last frame of -1.
    for (const Case& c : {Case{-5, -1, 100, 0, 99}, Case{10, 250, 100, 10, 99}, Case{0, -1, 0, 0, 0},
                          Case{3, 40, 100, 3, 40}, Case{0, 5, 1, 0, 0}}) {
        const StepsFrameRange range = ClampPlayRange(c.in, c.out, c.n);
        EXPECT_EQ(range.first, c.first) << c.in << " " << c.out << " " << c.n;
        EXPECT_EQ(range.last, c.last) << c.in << " " << c.out << " " << c.n;
    }
    // A pane numbered 1000 frames past the clock step plays its share of the range.
    EXPECT_EQ(PaneFrameRange(1000, {3, 40}, 2000).first, 1003);
    // The offset moves 3 to 40 onto 1003 to 1040, and the end is then cut to the pane's last
    // index, 1019.
    EXPECT_EQ(PaneFrameRange(1000, {3, 40}, 1020).last, 1019);
    // A range outside the pane's media gives the whole media.
    EXPECT_EQ(PaneFrameRange(-500, {3, 40}, 50).last, 49);
    // The last argument plays backwards. Both directions wrap at the ends, so 40 goes on to 3 and,
    // in reverse, 3 goes to 40.
    EXPECT_EQ(NextFrameInRange(40, {3, 40}, false), 3);
    EXPECT_EQ(NextFrameInRange(3, {3, 40}, true), 40);
    EXPECT_EQ(NextFrameInRange(10, {3, 40}, true), 9);
}

TEST(StepsGrid, PicturesFitTheirPaneCentred) {
    // An aspect of 2 in a square of 100 uses the full width and a height of 50, which leaves 25
    // above and below. An aspect of 0.5 leaves the same margins at the sides.
    EXPECT_EQ(FitAspectInBox(2.0f, {0, 0, 100, 100}), (std::array<float, 4>{0, 25, 100, 75}));
    EXPECT_EQ(FitAspectInBox(0.5f, {0, 0, 100, 100}), (std::array<float, 4>{25, 0, 75, 100}));
}

TEST(StepsWaitGate, HoldsForALatePaneLogsOnceAndGivesItUpAfterThreeSeconds) {
    StepsWaitGate gate;
    // A pane is waited for when its first and third flags are set and the second is not. The first
    // pane has all three and so never delays the grid.
    const std::vector<StepsPaneNeed> late{{true, true, true}, {true, false, true}};
    StepsGateVerdict verdict = EvaluateStepsWaitGate(gate, 1000, late);
    EXPECT_TRUE(verdict.hold);
    EXPECT_EQ(verdict.waiting_for, 1);
    EXPECT_FALSE(verdict.log);
    EXPECT_EQ(gate.waits, 1);
    // Times are in milliseconds and count from the first held call at 1000. The wait is logged by
    // 250 ms, and the call at 1300 shows that the same wait is not logged again.
    EXPECT_TRUE(EvaluateStepsWaitGate(gate, 1250, late).log);
    EXPECT_FALSE(EvaluateStepsWaitGate(gate, 1300, late).log);
    // At 4000 the wait has lasted 3000 ms, so the gate lets playback go on and lists the late pane
    // by its index.
    verdict = EvaluateStepsWaitGate(gate, 4000, late);
    EXPECT_FALSE(verdict.hold);
    EXPECT_EQ(verdict.given_up, std::vector<int32_t>{1});
    EXPECT_FALSE(gate.waiting);
    EXPECT_DOUBLE_EQ(gate.longest_wait_ms, 3000.0);
    // A given-up pane is not waited for again on this line.
    EXPECT_FALSE(EvaluateStepsWaitGate(gate, 4100, late).hold);
    // Reset forgets which panes were given up, so the same late pane holds again. It keeps the
    // count of waits, which goes on from 1 to 2.
    gate.Reset();
    EXPECT_TRUE(EvaluateStepsWaitGate(gate, 4200, late).hold);
    EXPECT_EQ(gate.waits, 2);
}

TEST(StepsWaitGate, PanesWithNothingToWaitForNeverHold) {
    StepsWaitGate gate;
    // Lacking the line, unreadable, or without a next frame.
    const std::vector<StepsPaneNeed> calm{{false, false, false}, {false, false, true}, {true, false, false}};
    EXPECT_FALSE(EvaluateStepsWaitGate(gate, 0, calm).hold);
    EXPECT_EQ(gate.waits, 0);
}

}  // namespace

namespace {

StepsStack ReferenceStack() {
    StepsStack stack;
    stack.steps = {{"Anim", "current", {{"/a/sh010.mov", "sh010", 10, 1}, {"", "", 0, 1}}},
                   {"Comp", "api", {{"/c/sh010.mov", "sh010", 10, 1}, {"/c/sh020.mov", "sh020", 10, 1}}}};
    return stack;
}

TEST(StepReferenceCell, ComparesAnotherStepWithTheReferencesMediaOnTheLine) {
    StepsStack stack = ReferenceStack();
    stack.clock = 1;
    stack.current = 0;  // the chosen step plays no part: the clock step is compared
    const StepComparisonCell cell = StepReferenceCell(stack, 0);
    EXPECT_TRUE(cell.has_current_row && cell.compared && !cell.missing);
    EXPECT_EQ(cell.compare_row, 0);
    EXPECT_EQ(cell.path, "/a/sh010.mov");

    struct Case {
        int32_t current;
        int32_t column;
        bool has_current_row;
    };
    for (const Case& c : {Case{1, 1, true}, Case{1, 5, true}, Case{0, 0, true}, Case{4, 0, false}}) {
        // The case's current field is written to the clock, not to the stack's current step. Clock
        // 4 names no step, which is why only that case has no current row; column 5 is past both
        // rows and still reports one.
        stack.clock = c.current;
        const StepComparisonCell none = StepReferenceCell(stack, c.column);
        EXPECT_EQ(none.has_current_row, c.has_current_row) << c.current << " " << c.column;
        EXPECT_TRUE(!none.compared && none.compare_row == -1 && none.path.empty())
            << "no comparison: the reference's line is empty or missing, or the reference is the clock step";
    }
}

}  // namespace
