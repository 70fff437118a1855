// The one-line timeline's drawing button: what each press leaves active.
#include <gtest/gtest.h>

#include "app/timeline/one_line_drawing_toggle.h"

namespace {

constexpr int32_t kNone = -1, kBrush = 0, kArrow = 2, kLaser = 4, kPipette = 6;

TEST(OneLineDrawingToggle, OnTakesTheLastDrawingToolAndOffGivesBackTheToolBefore) {
    OneLineDrawingMemory memory;
    // From the laser: on with the brush (no drawing tool used yet), off back to the laser.
    EXPECT_EQ(NextOneLineDrawingTool(memory, kLaser, false, true), kBrush);
    EXPECT_EQ(NextOneLineDrawingTool(memory, kArrow, true, true), kLaser);  // the user moved to the arrow meanwhile
    // The arrow is remembered; from the colour picker it comes back and off returns to the picker.
    EXPECT_EQ(NextOneLineDrawingTool(memory, kPipette, false, true), kArrow);
    EXPECT_EQ(NextOneLineDrawingTool(memory, kArrow, true, true), kPipette);
    // Drawing switched on elsewhere (nothing kept by the button): off leaves no tool.
    EXPECT_EQ(NextOneLineDrawingTool(memory, kBrush, true, true), kNone);
}

TEST(OneLineDrawingToggle, ASeatThatMayNotDrawForgetsAndStaysOff) {
    OneLineDrawingMemory memory;
    EXPECT_EQ(NextOneLineDrawingTool(memory, kLaser, false, true), kBrush);
    NextOneLineDrawingTool(memory, kArrow, true, true);
    EXPECT_EQ(NextOneLineDrawingTool(memory, kLaser, false, false), kNone);
    EXPECT_FALSE(memory.remembered);
    // The arrow was forgotten with the rest: the next press starts from the brush.
    EXPECT_EQ(NextOneLineDrawingTool(memory, kNone, false, true), kBrush);
}

}  // namespace
