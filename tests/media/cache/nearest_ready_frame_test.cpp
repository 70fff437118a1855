/*
 * Checks which cached frame stands in for a wanted one that is not ready. While playing, the
 * search goes a few frames in the play direction and may fall back to the picture on screen; while
 * stopped, it looks through the clip's cached frames at any distance.
 */
#include "media/cache/nearest_ready_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/media/cache/ram_cache_fixture.h"

namespace {

using ramcachetest::PutFrame;

constexpr const char* kClip = "/clips/shot.mov";

// An on_screen of -1 means nothing is shown, an out_point of -1 sets no upper bound, and an
// expected -1 means no frame was found.
struct PlayingCase {
    const char* what;
    std::vector<int32_t> cached;
    int32_t wanted, on_screen;
    bool reverse;
    int32_t in_point, out_point;
    int32_t expected;
};

class NearestReadyFrameTest : public ramcachetest::RamCacheTest {
protected:
    RAMCache cache_{1'000'000, nullptr};
    void CacheFrames(const std::vector<int32_t>& frames) {
        // Without this, frames from the previous row could answer for the next one.
        cache_.Clear();
        for (const int32_t frame : frames) PutFrame(cache_, kClip, frame);
    }
};

TEST_F(NearestReadyFrameTest, WhilePlayingLooksAheadInThePlayDirectionWithinTheBounds) {
    // The reach is three frames: from 100, reverse play finds 97, while forward play does not find
    // 104.
    const PlayingCase cases[] = {
        {"first ready ahead", {101, 103}, 100, 99, false, 0, -1, 101},
        {"nothing near: the picture on screen stays", {104, 99}, 100, 99, false, 0, -1, 99},
        {"nothing near and nothing shown", {104}, 100, -1, false, 0, -1, -1},
        {"the wanted frame is the one on screen", {101}, 100, 100, false, 0, -1, -1},
        {"never past the out point", {102, 99}, 100, 99, false, 0, 101, 99},
        {"reverse looks at lower frames", {97, 101}, 100, -1, true, 0, -1, 97},
        {"never below the in point in reverse", {97}, 100, -1, true, 98, -1, -1},
        {"never below the first frame", {0}, 1, -1, true, 0, -1, 0},
        {"the search stops at the frame on screen", {103}, 100, 102, false, 0, -1, -1},
    };
    for (const PlayingCase& c : cases) {
        CacheFrames(c.cached);
        EXPECT_EQ(
            NearestReadyFrame(cache_, kClip, 0, c.wanted, c.on_screen, true, c.reverse, true, c.in_point, c.out_point),
            c.expected)
            << c.what;
    }
}

TEST_F(NearestReadyFrameTest, WithoutInOutBoundsTheOutPointIsIgnored) {
    CacheFrames({102});
    EXPECT_EQ(NearestReadyFrame(cache_, kClip, 0, 100, -1, true, false, false, 0, 101), 102);
}

TEST_F(NearestReadyFrameTest, APlaceholderIsNotReady) {
    // Frame 101 is where a ready frame would be found, so only its being a placeholder explains
    // the -1.
    cache_.Put(FrameID(kClip, 101, 0), ramcachetest::MakePlaceholder(FrameID(kClip, 101, 0)));
    EXPECT_EQ(NearestReadyFrame(cache_, kClip, 0, 100, -1, true, false, false, 0, -1), -1);
}

TEST_F(NearestReadyFrameTest, WhileStoppedTakesTheHighestCachedAtOrBelowElseTheFirstListed) {
    CacheFrames({10, 40, 60});
    // Frame 40 is ten frames away, beyond the reach while playing, and wins over 60, which is
    // equally far but above.
    EXPECT_EQ(NearestReadyFrame(cache_, kClip, 0, 50, -1, false, false, true, 0, -1), 40);
    CacheFrames({70, 60});
    EXPECT_EQ(NearestReadyFrame(cache_, kClip, 0, 50, -1, false, false, true, 0, -1),
              cache_.CachedFrameList(kClip, 0).front());
    CacheFrames({});
    EXPECT_EQ(NearestReadyFrame(cache_, kClip, 0, 50, -1, false, false, true, 0, -1), -1);
}

}  // namespace
