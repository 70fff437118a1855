// The clip on screen moving to another proxy scale keeps its old-scale
// frames until the frames around the playhead are at the new scale.
#include <gtest/gtest.h>

#include "app/preload/screen_scale_switch.h"
#include "media/cache/ram_cache.h"
#include "tests/media/cache/ram_cache_fixture.h"

namespace screen_scale_switch_test {

using ramcachetest::kFrameBytes;
using ramcachetest::PutFrame;

const std::string kClip = "/shots/a.mov";
const std::vector<std::string> kPlaylist = {"/shots/other.mov"};
const int kPlaylistId = 0;

// Of ten frames, 0-5 at the old scale 1/2, 6 and 7 at the new full scale, 8 and 9 not decoded.
struct Fixture {
    RAMCache cache{100 * kFrameBytes, nullptr};
    Fixture() {
        cache.SetPlaybackContext("/shots/other.mov", kPlaylist, &kPlaylistId, 0, 10, 0);
        for (int32_t f = 0; f < 6; ++f) PutFrame(cache, kClip, f, 0.5f);
        for (int32_t f = 6; f < 8; ++f) PutFrame(cache, kClip, f, 1.0f);
        NoteScreenScaleSwitch("a", kClip, 0.5f, 1.0f);
    }
    ~Fixture() { ForgetScreenScaleSwitch(); }
};

TEST(ScreenScaleSwitch, WaitsForTheFramesPlaybackMeetsNext) {
    struct Case {
        int32_t playhead;
        bool playing, reverse, finished;
    };
    const Case cases[] = {
        {0, false, false, false},  // the frame on screen is still at the old scale
        {6, true, false, true},    // the frame on screen is at the new scale
        {8, false, false, true},   // stopped: only the frame on screen counts
        {8, true, false, false},   // playing forward wraps into frame 0 within 12
        {9, true, true, false},    // backward passes 8, 7, 6 and meets 5
        {9, true, false, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(FinishScreenScaleSwitch(f.cache, "a", c.playhead, 10, c.playing, c.reverse), c.finished)
            << c.playhead << c.playing << c.reverse;
        EXPECT_EQ(ScreenScaleSwitchPending(), !c.finished);
    }
}

TEST(ScreenScaleSwitch, ShedsTheOldFramesOnceTheNeighbourhoodHasMovedOrTheClipLeft) {
    Fixture f;
    EXPECT_FALSE(FinishScreenScaleSwitch(f.cache, "a", 0, 8, false, false));
    PutFrame(f.cache, kClip, 0, 1.0f);
    f.cache.SetShortageCap(5 * kFrameBytes);  // three frames over
    EXPECT_TRUE(FinishScreenScaleSwitch(f.cache, "a", 0, 8, false, false));
    int32_t old_frames = 0;
    for (int32_t frame = 1; frame < 6; ++frame) old_frames += f.cache.HasFrameAtScale(FrameID(kClip, frame), 0.5f);
    EXPECT_EQ(old_frames, 2) << "the cache's overshoot went from the old scale";
    EXPECT_TRUE(f.cache.HasFrameAtScale(FrameID(kClip, 0), 1.0f));

    Fixture left;
    EXPECT_TRUE(FinishScreenScaleSwitch(left.cache, "b", 0, 8, false, false)) << "no longer on screen";
    EXPECT_FALSE(FinishScreenScaleSwitch(left.cache, "a", 0, 8, false, false)) << "nothing pending";
}

}  // namespace screen_scale_switch_test
