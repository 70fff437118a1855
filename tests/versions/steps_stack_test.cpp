// The Steps stack's operations, names and bar snapshot.
#include <gtest/gtest.h>

#include "versions/step_line_marks.h"
#include "versions/steps_stack.h"

namespace {

// Steps go into a stack through AddStep, and the checks follow what happens to their names, to the
// clock and current indices, to the change counters and to what is derived from them, the bar
// model and the line marks. StepNamed makes a step that is accepted by default, so each refusal
// comes from the one value a test changes. A source of "current" marks the playlist on screen, and
// that step becomes the clock. One test works on the shared stack and ends its use by replacing it
// with an empty one; the others use local stacks.
StepsStack::Step StepNamed(const std::string& name, int rows = 1, const std::string& source = "api") {
    StepsStack::Step step;
    step.name = name;
    step.source = source;
    step.rows.resize(static_cast<std::size_t>(rows), StepsStack::Row{"/m/a.mov", "a.mov", 0, 1});
    return step;
}

TEST(StepsStack, AddsUpToSixStepsWithCleanUniqueNames) {
    StepsStack stack;
    std::string message;
    ASSERT_TRUE(stack.AddStep(StepNamed(""), message));
    ASSERT_TRUE(stack.AddStep(StepNamed(""), message));
    EXPECT_EQ(stack.steps[1].name, "Step 2");
    ASSERT_TRUE(stack.RemoveStepAt(0));
    ASSERT_TRUE(stack.AddStep(StepNamed(""), message));
    // After the removal the old "Step 2" is at index 0. The new unnamed step is second again and
    // wants the same name, so it gets a further 2 to stay unique.
    EXPECT_EQ(stack.steps[1].name, "Step 2 2");
    ASSERT_TRUE(stack.AddStep(StepNamed("Anim"), message));
    // Spaces around the name are cut and case is ignored when names are compared, so "anim"
    // clashes with "Anim" but keeps its own spelling.
    ASSERT_TRUE(stack.AddStep(StepNamed(" anim "), message));
    EXPECT_EQ(stack.steps.back().name, "anim 2");
    // Control characters and outer spaces are removed. Nothing is left of this name, so the step
    // is named by its place, the fifth.
    ASSERT_TRUE(stack.AddStep(StepNamed("\x01\x7f  "), message));
    EXPECT_EQ(stack.steps.back().name, "Step 5");
    ASSERT_TRUE(stack.AddStep(StepNamed("six"), message));
    // A refused add must leave the generation alone, since the stack has not changed.
    const uint64_t generation = stack.generation;
    EXPECT_FALSE(stack.AddStep(StepNamed("seven"), message));
    EXPECT_EQ(message, "a stack holds 6 steps at most");
    EXPECT_EQ(stack.generation, generation);
}

TEST(StepsStack, RefusesEmptyLongAndSecondScreenSteps) {
    StepsStack stack;
    std::string message;
    EXPECT_FALSE(stack.AddStep(StepNamed("x", 0), message));
    EXPECT_EQ(message, "the playlist of step \"x\" has no row");
    // The limit is inclusive: 5000 rows are accepted and 5001 are refused.
    EXPECT_TRUE(stack.AddStep(StepNamed("big", 5000), message));
    EXPECT_FALSE(stack.AddStep(StepNamed("bigger", 5001), message));
    EXPECT_EQ(message, "a step holds 5000 rows at most (5001 given)");
    ASSERT_TRUE(stack.AddStep(StepNamed("screen", 1, "current"), message));
    // The clock moves to the screen step at index 1, not to the first step added.
    EXPECT_EQ(stack.clock, 1);
    EXPECT_FALSE(stack.AddStep(StepNamed("again", 1, "current"), message));
    EXPECT_EQ(message, "the playlist on screen is already step \"screen\"");
}

TEST(StepsStack, SanitizesNamesWithoutSplittingCharacters) {
    std::string name(63, 'a');
    // The two-byte character fills bytes 64 and 65, so a cut at 64 would keep half of it. It is
    // dropped whole, which leaves 63 bytes. The literal is in two pieces because the b's would
    // otherwise be read as part of the hex escape.
    name +=
        "\xC3\xA9"
        "bbbbb";  // bytes 64 and 65 are one character
    EXPECT_EQ(SanitizeStepName(name, 64).size(), 63u);
    EXPECT_EQ(SanitizeStepName("  a\tb  ", 64), "ab");
}

TEST(StepsStack, RemoveMoveRenameKeepClockAndCurrentOnTheirSteps) {
    StepsStack stack;
    std::string message;
    for (const char* name : {"a", "screen", "c"})
        ASSERT_TRUE(stack.AddStep(StepNamed(name, 1, std::string(name) == "screen" ? "current" : "api"), message));
    stack.SetCurrentStep(2);
    // "c" moves to index 1 and pushes "screen" to 2. Both indices follow their steps, so current
    // goes from 2 to 1 and clock from 1 to 2.
    ASSERT_TRUE(stack.MoveStep(2, -1));
    EXPECT_EQ(stack.current, 1);
    EXPECT_EQ(stack.clock, 2);
    // The last step cannot move further down, and a move by 0 is refused rather than counted as a
    // change.
    EXPECT_FALSE(stack.MoveStep(2, 1));
    EXPECT_FALSE(stack.MoveStep(0, 0));
    ASSERT_TRUE(stack.RemoveStepAt(0));
    EXPECT_EQ(stack.clock, 1);
    EXPECT_EQ(stack.current, 0);
    // This removes the screen step itself, so no step is left to be the clock and the index
    // becomes -1.
    ASSERT_TRUE(stack.RemoveStepAt(1));
    EXPECT_EQ(stack.clock, -1);
    const uint64_t generation = stack.generation, content = stack.content_generation;
    // Step 0 is current already, so choosing it again is not a change.
    stack.SetCurrentStep(0);
    EXPECT_EQ(stack.generation, generation);
    // A step may be given the name it already has: its own name is no clash, and the rename still
    // counts as one content change.
    ASSERT_TRUE(stack.RenameStep(0, "c", message));
    EXPECT_EQ(stack.content_generation, content + 1);
    EXPECT_FALSE(stack.RenameStep(0, "  ", message));
    EXPECT_EQ(message, "a step's name cannot be empty");
    EXPECT_FALSE(stack.RenameStep(3, "x", message));
    EXPECT_EQ(message, "no step 3");
}

TEST(StepsStack, ReplacingNeverTurnsCountersBackAndTheBarRebuildsOnlyOnChange) {
    StepsStack& stack = TheStepsStack();
    std::string message;
    ASSERT_TRUE(stack.AddStep(StepNamed("screen", 1, "current"), message));
    const uint64_t generation = stack.generation, replaced = stack_replace_count;
    // The new stack has counters of its own, yet the generation must end above the old one, or a
    // reader that compares generations could take the new stack for the one it knows.
    ReplaceStack(StepsStack{});
    EXPECT_GT(TheStepsStack().generation, generation);
    EXPECT_EQ(stack_replace_count, replaced + 1);

    StepsStack local;
    ASSERT_TRUE(local.AddStep(StepNamed("screen", 1, "current"), message));
    ASSERT_TRUE(local.AddStep(StepNamed("anim", 3), message));
    StepsBarModelCache cache;
    const StepsBarModel& model = cache.Update(local, 0, {}, 0, 1);
    EXPECT_EQ(model.entries[0].label, "screen: 1 shot \xC2\xB7 the playlist on screen");
    EXPECT_EQ(model.entries[1].label, "anim: 3 shots");
    EXPECT_FALSE(model.can_add_current);
    EXPECT_EQ(model.add_current_reason, "the playlist on screen is a step already");
    // The same stack and arguments return the kept model. Choosing another step then changes the
    // generation, and that brings the second rebuild.
    cache.Update(local, 0, {}, 0, 1);
    EXPECT_EQ(cache.rebuilds, 1);
    local.SetCurrentStep(1);
    EXPECT_TRUE(cache.Update(local, 0, {}, 0, 1).entries[1].is_current);
    EXPECT_EQ(cache.rebuilds, 2);
}

}  // namespace

namespace {

StepsStack::Step StepOfPaths(const std::string& name, const std::vector<std::string>& paths) {
    StepsStack::Step step{name, "api", {}};
    // The rows get no name, so the marks can find a shot code only in the path.
    for (const std::string& path : paths) step.rows.push_back({path, {}, 0, 1});
    return step;
}

TEST(StepLineMarks, CodesDifferOrMissByLine) {
    // A code is "sh" with digits directly after it, returned in lower case. A digit may stand
    // before it, as in A001sh20, but a letter may not, as in fish010.
    EXPECT_EQ(ShotCodeIn("SH010_comp.exr"), "sh010");
    EXPECT_EQ(ShotCodeIn("A001sh20.mov"), "sh20");
    EXPECT_EQ(ShotCodeIn("fish010"), "");
    EXPECT_EQ(ShotCodeIn("sh_010"), "");
    StepsStack stack;
    std::string message;
    ASSERT_TRUE(
        stack.AddStep(StepOfPaths("Anim", {"/a/sh010_anim.mov", "/a/sh020.mov", "/a/fish010", "/a/sh040"}), message));
    ASSERT_TRUE(stack.AddStep(StepOfPaths("Comp", {"/c/SH10_comp.exr", "/c/sh030.exr", "/c/sh020", ""}), message));
    ASSERT_TRUE(stack.AddStep(StepOfPaths("Light", {"/l/sh010.exr", "/l/sh020.exr"}), message));
    const StepLineMarks marks = BuildStepLineMarks(stack);
    EXPECT_EQ(marks.lines, 4);
    EXPECT_EQ(marks.differing, 1);
    EXPECT_EQ(marks.missing, 2);
    EXPECT_EQ(LineMarkText(marks, stack, 0), "");
    EXPECT_EQ(LineMarkText(marks, stack, 1), "Line 2: sh020 / sh030 differ");
    EXPECT_EQ(LineMarkText(marks, stack, 2), "Line 3: missing in Light");
    EXPECT_EQ(LineMarkText(marks, stack, 3), "Line 4: missing in Comp, Light");
}

// The live step plays on A, the others on B; with no valid live step, or an
// index outside the steps, no track.
TEST(StepTrackOfTest, TheLiveStepIsOnAAndTheOthersOnB) {
    StepsStack stack;
    // The steps are made without AddStep, so the clock stays free to be set to invalid values.
    // Valid indices are 0 to 2, which makes 3 the first one past the end for both clock and index.
    stack.steps.resize(3);
    struct Case {
        int32_t clock;
        int32_t index;
        int32_t track;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{1, 0, 1}, Case{1, 2, 1}, Case{1, 3, -1}, Case{1, -1, -1}, Case{-1, 0, -1},
                          Case{-1, 2, -1}, Case{3, 0, -1}, Case{7, 1, -1}}) {
        stack.clock = c.clock;
        EXPECT_EQ(StepTrackOf(stack, c.index), c.track) << "clock " << c.clock << ", index " << c.index;
    }
}

}  // namespace
