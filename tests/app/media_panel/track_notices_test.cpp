// The film threads' queued notices reach the viewer's notice card, track A's
// first (so B's, the newest, is the one that stands), and each only once.
#include <gtest/gtest.h>

#include "app/media_panel/player_media_panel.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "tests/support/newest_notice.h"
#include "viewer/viewer_notice.h"

TEST(TrackNotices, BothTracksQueuedNoticesAreRaisedOnceTrackAFirst) {
    ClearViewerNoticesForTest();
    EditFilmReadRecord(kDecodeTrackB, [](FilmReadRecord& record) { record.QueueNotice("B ends early"); });
    EditFilmReadRecord(kDecodeTrackA, [](FilmReadRecord& record) {
        record.QueueNotice("A one");
        record.QueueNotice("A two");
    });
    ShowQueuedTrackNotices();
    EXPECT_EQ(testsupport::NewestViewerNoticeText(), "B ends early");

    ClearViewerNoticesForTest();
    ShowQueuedTrackNotices();  // nothing new queued: nothing raised twice
    EXPECT_EQ(testsupport::NewestViewerNoticeText(), "");
}
