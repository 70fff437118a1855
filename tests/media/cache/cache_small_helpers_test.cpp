// The sliding windows of the decode statistics, track B's planned bytes and
// the slash normaliser.
#include <gtest/gtest.h>

#include "media/cache/event_windows.h"
#include "media/cache/ram_fit_track_b.h"

namespace {

TEST(EventRatePerSecond, CountsTheStampsInsideTheWindowAndDropsTheRest) {
    EventWindow window{1.0, {8.0, 9.0, 9.5, 10.0}};
    EXPECT_DOUBLE_EQ(EventRatePerSecond(window, 10.0), 2.0);  // 9.0 lies exactly on the edge: dropped
    EXPECT_EQ(window.stamps.size(), 2u);

    // With a window of 2 seconds the edge moves back to 8.0, so 9.0 counts here. The rate divides
    // by the window's length, not by the spread of the stamps: 3 / 2.0 = 1.5.
    EventWindow longer{2.0, {9.0, 9.5, 10.0}};
    EXPECT_DOUBLE_EQ(EventRatePerSecond(longer, 10.0), 1.5);

    // A window of no length gives a rate of 0 instead of a division by zero, yet it still trims.
    // 11.0 is later than now and stays.
    EventWindow none{0.0, {9.0, 10.0, 11.0}};
    EXPECT_DOUBLE_EQ(EventRatePerSecond(none, 10.0), 0.0);
    EXPECT_EQ(none.stamps.size(), 1u);  // the stamps at or before now went

    EventWindow empty{2.0, {}};
    EXPECT_DOUBLE_EQ(EventRatePerSecond(empty, 10.0), 0.0);
}

TEST(TimedSampleRing, GivesTheOldestValueStillInsideTheWindow) {
    TimedSampleRing ring{1.0, {{8.0, 80.0}, {9.0, 90.0}, {9.25, 92.5}}};
    // The edge is 10.0 - 1.0 = 9.0 and the sample lying on it goes too, which leaves 92.5 in
    // front. Asking is what trims the ring.
    EXPECT_DOUBLE_EQ(ring.FrontWithin(10.0), 92.5);
    EXPECT_EQ(ring.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(ring.FrontWithin(11.0), 0.0);
    EXPECT_TRUE(ring.samples.empty());
    TimedSampleRing empty{1.0, {}};
    EXPECT_DOUBLE_EQ(empty.FrontWithin(0.0), 0.0);
}

TEST(MeasuredFiguresOfRow, OnlyAMeasuredHeldClipAtThePlannedScaleHasBytes) {
    PublishRamFitTrackBItem({"/shots/B.mov", true, false, 0.5f, 4096});
    struct Case {
        const char* path;
        float scale;
        uint64_t bytes;
    };
    // A scale 0.005 away still matches and so does 0.0, while 0.25 does not. Paths are compared
    // with their case.
    for (const Case c :
         {Case{"/shots/B.mov", 0.5f, 4096}, Case{"/shots/B.mov", 0.505f, 4096}, Case{"/shots/B.mov", 0.0f, 4096},
          Case{"/shots/B.mov", 0.25f, 0}, Case{"/shots/b.mov", 0.5f, 0}, Case{"", 0.5f, 0}}) {
        EXPECT_EQ(MeasuredFiguresOfRow(c.path, c.scale), c.bytes) << c.path << " at " << c.scale;
    }
    // Publishing a path again replaces its item, so the 4096 from above no longer answers.
    PublishRamFitTrackBItem({"/shots/B.mov", true, true, 0.5f, 4096});  // a long movie, read from disk
    EXPECT_EQ(MeasuredFiguresOfRow("/shots/B.mov", 0.5f), 0u);
    PublishRamFitTrackBItem({"/shots/B.mov", false, false, 0.5f, 4096});
    EXPECT_EQ(MeasuredFiguresOfRow("/shots/B.mov", 0.5f), 0u);
}

}  // namespace
