// The film threads' queued notices reach the shared notice queue, track A's
// first, in the theme's notice colour, and each only once.
#include <gtest/gtest.h>

#include "app/loop/player_media_panel.h"
#include "foundation/toasts.h"
#include "media/decode/decode_problem_record.h"
#include "ui/theme_colour_lookup.h"

TEST(TrackNotices, BothTracksQueuedNoticesAreRaisedOnceTrackAFirst) {
    Toasts().RemoveExpired(1e300);
    EditDecodeProblemRecord(kDecodeTrackB, [](DecodeProblemRecord& record) { record.QueueNotice("B ends early"); });
    EditDecodeProblemRecord(kDecodeTrackA, [](DecodeProblemRecord& record) {
        record.QueueNotice("A one");
        record.QueueNotice("A two");
    });
    ShowQueuedTrackNotices();
    ShowQueuedTrackNotices();  // nothing new queued: nothing raised twice

    const std::vector<ToastEntry> toasts = Toasts().Entries();
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0].text, "A one");
    EXPECT_EQ(toasts[1].text, "A two");
    EXPECT_EQ(toasts[2].text, "B ends early");
    const ThemeColour slot = ThemeStyleColor(59);
    EXPECT_EQ(toasts[2].colour[0], slot.r);
    EXPECT_EQ(toasts[2].colour[3], slot.a);
    Toasts().RemoveExpired(1e300);
}
