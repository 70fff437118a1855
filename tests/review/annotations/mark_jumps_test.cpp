// The marks Ctrl with the arrows jumps between.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "review/annotations/mark_jumps.h"

namespace {

// The strokes are default ones, since only their number decides whether a frame counts as drawn.
FrameAnnotations WithStrokes(int count) {
    FrameAnnotations frame;
    frame.strokes.resize(static_cast<size_t>(count));
    return frame;
}

TEST(MarkJumpTargets, InOutAndDrawnFramesInsideTheClipSortedOnce) {
    DrawingsMap drawings{
        {5, WithStrokes(1)}, {10, WithStrokes(2)}, {60, WithStrokes(1)}, {7, WithStrokes(0)}, {-3, WithStrokes(1)}};
    std::vector<int32_t> annotated;
    AnnotatedFramesBelow(drawings, 40, annotated);
    // Sorting here keeps the check free of the order in which the map hands out its frames.
    std::sort(annotated.begin(), annotated.end());
    EXPECT_EQ(annotated, (std::vector<int32_t>{5, 10})) << "empty, negative and beyond-the-clip frames are left out";

    // In 10 and out 50 on a clip of 40 frames: the out point lies outside, the in point repeats a drawing.
    EXPECT_EQ(MarkJumpTargets(10, 50, 40, annotated), (std::vector<int32_t>{5, 10}));
    // An in point of -1 is left out, while 39 is the last frame of a 40-frame clip and stays. The
    // drawn frames may come unsorted and repeated: {30, 2, 30} adds just 2 and 30.
    EXPECT_EQ(MarkJumpTargets(-1, 39, 40, {30, 2, 30}), (std::vector<int32_t>{2, 30, 39}));
    EXPECT_TRUE(MarkJumpTargets(0, 0, 0, {0}).empty()) << "an empty clip has no marks";
}

TEST(MarkJumpTargets, NextAndPreviousTargetFromTheFrameOnScreen) {
    const std::vector<int32_t> targets{2, 30, 39};
    struct Case {
        int32_t frame, direction, expected;
    };
    // The step goes strictly past the current frame, so 2 leads on to 30 and not to itself, and a
    // frame between marks, such as 35, works too. At either end the answer is -1, with no wrapping
    // round.
    for (const Case& c : {Case{0, 1, 2}, Case{2, 1, 30}, Case{35, 1, 39}, Case{39, 1, -1}, Case{39, -1, 30},
                          Case{30, -1, 2}, Case{2, -1, -1}, Case{0, -1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.frame << " " << c.direction);
        EXPECT_EQ(NextMarkTarget(targets, c.frame, c.direction), c.expected);
    }
    EXPECT_EQ(NextMarkTarget({}, 4, 1), -1);
}

}  // namespace
