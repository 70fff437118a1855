// Sending rows into a step and undoing the send.
#include <gtest/gtest.h>

#include "versions/steps_send.h"

namespace {

// Rows are sent into a small two-step stack, and the result, the refusal texts and the undo are
// checked. Step 0 is the playlist on screen and refuses rows; step 1 has an empty middle row
// between two filled ones. A successful send writes its undo record into the SendUndo it is given,
// replacing the one before, so only the latest send can be taken back, and only while the stack
// still matches the record.
StepsStack StackOfTwo() {
    StepsStack stack;
    std::string message;
    StepsStack::Step screen{"screen", "current", {{"/m/s1.mov", "s1", 0, 1}}};
    StepsStack::Step light{"Light", "api", {{"/m/l1.mov", "l1", 0, 1}, {}, {"/m/l3.mov", "l3", 0, 1}}};
    EXPECT_TRUE(stack.AddStep(screen, message));
    EXPECT_TRUE(stack.AddStep(light, message));
    return stack;
}

// The line counts from 0, and the path serves as the row's name too.
SentLine Line(int32_t line, const std::string& path) { return {line, {path, path, 0, 1}}; }

TEST(StepsSend, PadsFillsReplacesAndUndoesExactly) {
    StepsStack stack = StackOfTwo();
    SendUndo undo;
    SendResult result =
        SendLinesToStep(stack, 1, {Line(6, "/m/n7.mov"), Line(0, "/m/n1.mov"), Line(6, "/m/x.mov")}, &undo);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.replaced, 1);
    EXPECT_EQ(result.filled, 1);
    EXPECT_EQ(stack.steps[1].rows.size(), 7u);
    EXPECT_EQ(stack.steps[1].rows[6].path, "/m/n7.mov");
    EXPECT_EQ(SendToastText(result, "Light", false), "2 rows sent to Light (1 replaced)");
    ASSERT_TRUE(ApplyStepsUndo(stack, undo));
    ASSERT_EQ(stack.steps[1].rows.size(), 3u);
    EXPECT_EQ(stack.steps[1].rows[0].path, "/m/l1.mov");
    // An undo works once: the rows it would take back are already gone.
    EXPECT_FALSE(ApplyStepsUndo(stack, undo));
}

TEST(StepsSend, Refusals) {
    StepsStack stack = StackOfTwo();
    const struct {
        int32_t step;
        std::vector<SentLine> lines;
        std::string reason;
    } cases[] = {
        {0, {Line(0, "/m/a.mov")}, "\"screen\" is the playlist on screen"},
        {4, {Line(0, "/m/a.mov")}, "no step 4"},
        {1, {Line(0, "")}, "no row with media to send"},
        {1, {Line(5000, "/m/a.mov")}, "line 5001 is out of range"},
    };
    // Line index 5000 is the first one refused, and the message counts from one, hence 5001. A
    // refused send also works without an undo record.
    for (const auto& c : cases) {
        const SendResult result = SendLinesToStep(stack, c.step, c.lines, nullptr);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, c.reason);
    }
}

TEST(StepsSend, NewStepsAreNamedInTurnAndAnUndoMustStillMatch) {
    StepsStack stack = StackOfTwo();
    SendUndo undo;
    ASSERT_TRUE(SendLinesToNewStep(stack, {Line(0, "/m/a.mov")}, "Sent", &undo).ok);
    const SendResult second = SendLinesToNewStep(stack, {Line(0, "/m/a.mov"), Line(1, "/m/b.mov")}, "Sent", &undo);
    EXPECT_EQ(SendToastText(second, stack.steps.back().name, true), "New step Sent 2: 2 rows");
    // The record now belongs to the second send, so only "Sent 2" goes and "Sent" stays.
    ASSERT_TRUE(ApplyStepsUndo(stack, undo));
    EXPECT_EQ(stack.steps.back().name, "Sent");

    ASSERT_TRUE(SendLinesToStep(stack, 1, {Line(1, "/m/b.mov")}, &undo).ok);
    std::string message;
    // The rename alone is enough to make the record stop matching, although the sent rows are
    // untouched.
    ASSERT_TRUE(stack.RenameStep(1, "Lit", message));
    EXPECT_FALSE(IsSendUndoValid(stack, undo));
    // The window is open for less than 6.0 after the send: 5.9 is inside and 6.0 is not. A time
    // before the send is outside as well.
    EXPECT_TRUE(IsWithinUndoWindow(true, 105.9, 100.0));
    EXPECT_FALSE(IsWithinUndoWindow(true, 106.0, 100.0));
    EXPECT_FALSE(IsWithinUndoWindow(true, 99.0, 100.0));
}

}  // namespace
