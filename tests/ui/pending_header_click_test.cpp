#include "ui/timeline/pending_header_click.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsumeHeaderClick, ATrackHeadersClickIsTakenOnceWithinAFrame) {
    struct Case {
        const char* name;
        int32_t track;
        const char* asked;
        int64_t asked_at;
        bool taken;
    } const cases[] = {
        {"same frame", 0, "##eye_A", 10, true},        {"next frame", 0, "##eye_A", 11, true},
        {"two frames later", 0, "##eye_A", 12, false}, {"other track", 1, "##eye_A", 10, false},
        {"other button", 0, "##vol_A", 10, false},
    };
    for (const Case& c : cases) {
        TrackHeaderClicks clicks;
        clicks.Record(0, "##eye_A", 10);
        EXPECT_EQ(clicks.Take(c.track, c.asked, c.asked_at), c.taken) << c.name;
        EXPECT_FALSE(clicks.Take(c.track, c.asked, c.asked_at)) << c.name << ": taken twice";
    }
}

TEST(ConsumeHeaderClick, OnlyTheHeadersOwnButtonsAnswerAndStaleClicksGo) {
    TrackHeaderClicks clicks;
    for (const char* id : {"##vol_B", "##wave_B"}) {
        clicks.Record(1, id, 5);
        EXPECT_TRUE(clicks.Take(1, id, 5)) << id;
    }
    // Another button's id never takes a click, even one recorded under it.
    clicks.Record(1, "##lock_B", 5);
    EXPECT_FALSE(clicks.Take(1, "##lock_B", 5));
    // An old click asked for late is dropped, so a later ask for it finds nothing.
    clicks.Record(0, "##wave_A", 5);
    EXPECT_FALSE(clicks.Take(0, "##wave_A", 9));
    EXPECT_FALSE(clicks.Take(0, "##wave_A", 5));
    // Two buttons clicked in one frame are both kept.
    clicks.Record(0, "##eye_A", 7);
    clicks.Record(0, "##vol_A", 7);
    EXPECT_TRUE(clicks.Take(0, "##vol_A", 8));
    EXPECT_TRUE(clicks.Take(0, "##eye_A", 8));
    // Tracks other than A and B record nothing.
    clicks.Record(2, "##eye_C", 5);
    EXPECT_FALSE(clicks.Take(2, "##eye_C", 5));
}

}  // namespace
