/*
 * Checks the texts and states shown for publishing by calling the describing functions directly on
 * hand-built metadata, rows and publish states. The row-link tests go from tracking metadata to a
 * link title and a note state; the summary test goes from row states to counts, then to plan,
 * readiness and progress sentences. Wording is compared exactly, so a changed sentence must change
 * here too.
 */
#include <gtest/gtest.h>

#include "tracker/ui/publish_summary.h"
#include "tracker/ui/row_link_state.h"

namespace {

// The shot is fixed because the expected titles name SQ01_0010; leaving out version_id gives a row
// with a task but no version.
TrackingMetadata Tracked(const std::string& kind, const std::string& site, const std::string& task_id,
                         const std::string& version_id = "") {
    TrackingMetadata tracking;
    tracking.tracker_kind = kind;
    tracking.tracker_site = site;
    tracking.shot_id = "sh1";
    tracking.shot_name = "SQ01_0010";
    tracking.task_id = task_id;
    tracking.version_id = version_id;
    return tracking;
}

TEST(TrackerRowLink, EachRowSaysWhereItsNotesGo) {
    const struct {
        TrackingMetadata tracking;
        // kind and key name the connected site. With both empty, the k:1 row is still linked; only
        // a differing site, k:2 against k:1, gives kRowLinkOtherSite.
        std::string kind;
        std::string key;
        // The id a row needs depends on the tracker: Kitsu without a version id stays linked and
        // just has a shorter title, but without a task id it is kRowLinkMissingId, as is Flow with
        // task 7 and no version id.
        int32_t state;
        std::string title;
    } cases[] = {
        {{}, "", "", kRowLinkNothing, ""},
        {{}, "kitsu", "k:1", kRowLinkNotLinked, "Not linked"},
        {Tracked("kitsu", "k:1", "t1", "pf-v012"), "kitsu", "k:1", kRowLinkLinked,
         "Kitsu \xC2\xB7 SQ01_0010 \xC2\xB7 v012"},
        {Tracked("kitsu", "k:1", "t1"), "", "", kRowLinkLinked, "Kitsu \xC2\xB7 SQ01_0010"},
        {Tracked("kitsu", "k:2", "t1"), "kitsu", "k:1", kRowLinkOtherSite, "Linked to another site"},
        {Tracked("kitsu", "k:1", ""), "kitsu", "k:1", kRowLinkMissingId,
         "Kitsu \xC2\xB7 SQ01_0010 \xC2\xB7 no task id"},
        {Tracked("flow", "f:1", "7"), "flow", "f:1", kRowLinkMissingId,
         "Flow \xC2\xB7 SQ01_0010 \xC2\xB7 no version id"},
    };
    for (const auto& c : cases) {
        const TrackerRowLink link = DescribeTrackerRowLink(c.tracking, c.kind, c.key);
        EXPECT_EQ(link.state, c.state) << c.title;
        EXPECT_EQ(link.title, c.title);
    }
    EXPECT_EQ(DescribeTrackerRowLink(Tracked("kitsu", "k:2", "t1"), "kitsu", "k:1").detail,
              "Loaded from Kitsu (k:2), not from the Kitsu site connected: its notes are not sent there.");
    EXPECT_EQ(TrackerPublishTargetOf(Tracked("flow", "f:1", "7")).reason, "missing_id");
}

// Rows published by earlier versions stored another fingerprint: they stay
// "published" until they change, and a new publication stores the new one.
TEST(TrackerRowLink, ContentStoredUnderTheEarlierRuleStillCountsAsPublished) {
    PlaylistItem row;
    row.x_tracking = Tracked("kitsu", "k:1", "t1");
    row.notes = "Fix the edge";
    row.annotations[4].strokes.emplace_back();
    row.x_tracking.Edit().published.hash = "abc+";
    row.x_tracking.Edit().published.content = EarlierRuleContentFingerprint(row);
    // The two rules must differ for this row; were they equal, the published state below would
    // prove nothing about the earlier one.
    EXPECT_NE(row.x_tracking->published.content, TrackerRowContentFingerprint(row));
    EXPECT_EQ(RowNotePublishState(row, true), kNotePublished);
    row.notes = "Fix the edge, please";
    EXPECT_EQ(RowNotePublishState(row, true), kNoteToSend);
    EXPECT_EQ(TrackerRowContentFingerprint(row).size(), 16u);
}

// A published note stays "published" until its content changes, and again
// once the change is taken back.
TEST(TrackerRowLink, PublishedStateFollowsTheContent) {
    PlaylistItem row;
    row.x_tracking = Tracked("kitsu", "k:1", "t1");
    row.notes = "Fix the edge";
    std::string sentence;
    EXPECT_EQ(RowNotePublishState(row, true, &sentence), kNoteToSend);
    row.x_tracking.Edit().published.hash = "abc+";
    row.x_tracking.Edit().published.content = TrackerRowContentFingerprint(row);
    row.x_tracking.Edit().published.at = "2026-12-18T06:00:00Z";
    EXPECT_EQ(RowNotePublishState(row, true, &sentence), kNotePublished);
    EXPECT_EQ(sentence, "Published on 2026-12-18T06:00:00Z to k:1");
    row.annotations[4].strokes.emplace_back();
    EXPECT_EQ(RowNotePublishState(row, true), kNoteToSend);
    // Erasing the whole entry brings the content back to what was fingerprinted: the state comes
    // from a comparison, not from an edit flag.
    row.annotations.erase(4);
    EXPECT_EQ(RowNotePublishState(row, true), kNotePublished);
    // The hash is still abc+, so a hash without stored content does not count as published.
    row.x_tracking.Edit().published.content.clear();
    EXPECT_EQ(RowNotePublishState(row, true), kNoteToSend);
    row.x_tracking = TrackingMetadata{};
    EXPECT_EQ(RowNotePublishState(row, true, &sentence), kNoteNotFromTracker);
    // The note is still there: false as the second argument is enough to give
    // kNoteNothingToPublish ahead of kNoteNotFromTracker.
    EXPECT_EQ(RowNotePublishState(row, false), kNoteNothingToPublish);

    row.status = kStatusApproved;
    row.x_tracking.Edit().studio_status = "wfa";
    row.x_tracking.Edit().studio_status_of = kStatusPending;
    EXPECT_EQ(TrackerStatusWordOf(row), "approved");  // the kept site status was for another decision
    row.x_tracking.Edit().studio_status_of = kStatusApproved;
    EXPECT_EQ(TrackerStatusWordOf(row), "wfa");
}

TEST(TrackerPublishSummaryTexts, PlanReadinessAndProgress) {
    TrackerRowPublishState unsent{0, true, 2, true, false, false, false};
    TrackerRowPublishState published{1, true, 0, true, true, false, false};
    TrackerRowPublishState status_changed{2, true, 0, true, true, true, false};
    TrackerRowPublishState elsewhere{3, false, 0, false, false, false, false};
    // With statuses included, unsent brings the 1 note and the 2 annotated frames, and published
    // is the 1 row already published; status_changed is counted among the statuses to send
    // instead.
    EXPECT_EQ(CountTrackerPublishRows({unsent, published, status_changed, elsewhere}, true),
              (TrackerPublishCounts{1, 2, 2, 1, 1, 1, 1}));
    // The number to send is not the sum of its parts: 1 note and 1 status give 1 to send. The site
    // name moves behind the already published part when there is one.
    EXPECT_EQ(PublishPlanText({1, 0, 1, 2, 0, 0, 0}, "studio"),
              "1 to send, 2 already published to studio: 1 note, 1 status");
    EXPECT_EQ(PublishPlanText({2, 3, 0, 0, 0, 0, 0}, "studio"), "2 to send to studio: 2 notes, 3 annotated frames");
    EXPECT_EQ(PublishPlanText({}, "studio"), "Nothing to publish to studio");
    EXPECT_EQ(PublishPlanText({0, 0, 0, 3, 0, 0, 0}, "studio"), "Nothing to send to studio: 3 already published");

    EXPECT_EQ(TrackerPublishReadiness(false, "", {}, true, "").reason, "Connect to a tracker first.");
    EXPECT_TRUE(TrackerPublishReadiness(true, "studio", {unsent}, false, "Kitsu").ok);
    // Without statuses, status_changed falls in with the two published rows, giving 3; with
    // statuses, in the next check, it makes the publication ready.
    EXPECT_EQ(TrackerPublishReadiness(true, "studio", {published, published, status_changed}, false, "Kitsu").reason,
              "Nothing to send to studio: 3 already published, unchanged since.");
    EXPECT_TRUE(TrackerPublishReadiness(true, "studio", {published, status_changed}, true, "Kitsu").ok);
    EXPECT_EQ(TrackerPublishReadiness(true, "studio", {elsewhere, elsewhere}, true, "Kitsu").reason,
              "Your 2 shots with notes are not linked to Kitsu. Open a Kitsu playlist to publish "
              "(File > Open Playlist from Kitsu...).");
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(NotLinkedShotsText(1, "Kitsu").rfind("Your shot with notes is not linked to Kitsu.", 0), 0u);
    EXPECT_EQ(TrackerPublishReadiness(true, "studio", {}, true, "Kitsu").reason,
              "No shot loaded from studio has a note or a drawing.");

    EXPECT_EQ(PublishProgressText(2, 5, false, true), "Publishing: 2 of 5 shots");
    EXPECT_EQ(PublishProgressText(1, 1, true, false), "Dry run done: 1 of 1 shot");
    // A negative count is shown as 0.
    EXPECT_EQ(PublishButtonLabel(-3), "Publish (0)");
    EXPECT_EQ(NotLinkedLine(2), "2 not linked: kept in the player, not sent");
    EXPECT_EQ(TrackerConnectionLine(false, "", "studio"), "Connecting to studio...");
}

}  // namespace
