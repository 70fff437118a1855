/*
 * Fills the list of waiting strokes up to each of its limits and checks that the next frame is
 * refused. A frame is known by its clip and number, so holding it again replaces it. The running
 * point total has to follow additions, replacements and removals alike, because the limit on
 * points is measured against it.
 */
#include "app/shared_state/session/waiting_strokes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WaitingStrokes, BoundsPerClipAndInAll) {
    const auto frame_of = [](const std::string& clip, int32_t frame, std::size_t points) {
        Stroke stroke;
        stroke.points.resize(points);
        return WaitingFrame{clip, "", frame, {stroke}};
    };
    WaitingStrokes waiting;
    for (int32_t frame = 0; frame < static_cast<int32_t>(kMostWaitingFramesPerClip); ++frame)
        ASSERT_TRUE(HoldWaitingFrame(waiting, frame_of("/a.mov", frame, 1)));
    EXPECT_FALSE(HoldWaitingFrame(waiting, frame_of("/a.mov", -1, 1))) << "a clip's frames are bounded";
    EXPECT_TRUE(HoldWaitingFrame(waiting, frame_of("/a.mov", 7, 3))) << "a frame waiting already is replaced";
    EXPECT_TRUE(HoldWaitingFrame(waiting, frame_of("/b.mov", 0, 1))) << "another clip has its own";
    EXPECT_EQ(waiting.frames.size(), kMostWaitingFramesPerClip + 1);
    // Frame 7 went from one point to three, which adds 2, and /b.mov adds 1.
    EXPECT_EQ(waiting.points, kMostWaitingFramesPerClip + 3);

    const std::size_t room = kMostWaitingPoints - waiting.points;
    EXPECT_FALSE(HoldWaitingFrame(waiting, frame_of("/c.mov", 0, room + 1))) << "the points in all are bounded";
    EXPECT_TRUE(HoldWaitingFrame(waiting, frame_of("/c.mov", 0, room)));
    const std::vector<WaitingFrame> taken =
        TakeWaitingFrames(waiting, [](const WaitingFrame& held) { return held.path != "/a.mov"; });
    EXPECT_EQ(taken.size(), 2u);
    // Taking /b.mov and /c.mov leaves only /a.mov, with its two extra points from frame 7.
    EXPECT_EQ(waiting.points, kMostWaitingFramesPerClip + 2);

    WaitingStrokes many;
    // Up to 1000 frames share a clip and none has points, so only the limit on frames in all can
    // refuse the next one.
    for (std::size_t k = 0; k < kMostWaitingFrames; ++k)
        ASSERT_TRUE(HoldWaitingFrame(many, frame_of("/clip" + std::to_string(k / 1000), static_cast<int32_t>(k), 0)));
    EXPECT_FALSE(HoldWaitingFrame(many, frame_of("/other.mov", 0, 0))) << "the frames in all are bounded";
}

}  // namespace
