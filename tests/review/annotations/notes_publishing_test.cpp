/*
 * Checks the glue between the notes panel and a tracker: running the requested actions, caching
 * link summaries, remembering which notes were sent, and describing a frame's drawings. The
 * actions go through replaceable callbacks, so the tests record calls instead of reaching a site.
 * The status text is shared state that outlives a single call.
 */
#include <gtest/gtest.h>

#include "review/annotations/notes_publishing.h"

namespace {

Stroke On(int32_t track, const std::string& version) {
    Stroke stroke;
    stroke.track = track;
    stroke.version = version;
    return stroke;
}

TEST(NotesPublishing, ActionsRunInOrderAndARefusalBecomesTheStatus) {
    std::vector<std::string> calls;
    NotesTrackerTargets targets;
    targets.connect = [&](const std::string& site) { calls.push_back("connect " + site); };
    targets.open_tracker_window = [&] { calls.push_back("window"); };
    targets.publish = [&](bool status, bool dry, std::string& error) {
        calls.push_back(std::string("publish") + (status ? " status" : "") + (dry ? " dry" : ""));
        error = "not_connected: connect first";
        return false;
    };
    targets.cancel = [&] { calls.push_back("cancel"); };
    targets.busy = [] { return true; };
    targets.wake_within = [&](double seconds) { calls.push_back("wake " + std::to_string(seconds).substr(0, 3)); };
    targets.finish_review = [&] { calls.push_back("finish"); };
    // A leftover text shows that the refusal's error replaces the status instead of being added to
    // it.
    NotesTrackerStatusText() = "old";
    NotesTrackerActions all;
    all.site_to_connect = "kitsu";
    // With both publish and dry_run set, publishing runs once with its dry flag on. The wake
    // follows the cancel because busy still answers true.
    all.open_tracker_window = all.publish = all.dry_run = all.cancel = all.finish_review = true;
    ApplyNotesTrackerActions(all, targets);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"connect kitsu", "window", "publish dry", "cancel", "wake 0.1", "finish"}));
    EXPECT_EQ(NotesTrackerStatusText(), "not_connected: connect first");

    targets.publish = [](bool, bool, std::string&) { return true; };
    targets.busy = [] { return false; };
    calls.clear();
    NotesTrackerActions publish;
    publish.publish = true;
    ApplyNotesTrackerActions(publish, targets);
    EXPECT_TRUE(NotesTrackerStatusText().empty()) << "a publication that starts clears the status";
    // The new publish callback records nothing, so an empty list means that none of the other
    // callbacks ran.
    EXPECT_TRUE(calls.empty()) << "an idle tracker needs no wake";
}

// The key stands for the summaries' inputs: asking with 7, 7 and 8 runs the builder twice. A
// change that leaves the key alone would keep showing the old summaries.
TEST(NotesPublishing, LinkSummariesAreBuiltOnlyForANewKey) {
    TrackerLinkCache cache;
    int built = 0;
    const auto build = [&] {
        ++built;
        return std::vector<TrackerLinkSummary>{{1, "Linked", "Notes go to the site"}};
    };
    EXPECT_EQ(cache.Refresh(7, build).size(), 1u);
    cache.Refresh(7, build);
    EXPECT_EQ(built, 1);
    cache.Refresh(8, build);
    EXPECT_EQ(cache.BuildCount(), 2);
}

// Remember answers whether to send and keeps the new state, so each call is compared with what the
// earlier ones left. A note id of 0 stands for a removed note and counts as a change once.
TEST(NotesPublishing, ANoteIsSentAgainOnlyWhenItChanged) {
    SentNoteMemo memo;
    EXPECT_TRUE(memo.Remember("shot1", 42, 0, "a.mov", false));
    EXPECT_FALSE(memo.Remember("shot1", 42, 0, "a.mov", false));
    EXPECT_TRUE(memo.Remember("shot1", 42, 0, "a.mov", true)) << "forced";
    EXPECT_TRUE(memo.Remember("shot1", 42, 3, "a.mov", false)) << "the row moved";
    EXPECT_TRUE(memo.Remember("shot1", 43, 3, "a.mov", false));
    EXPECT_TRUE(memo.Remember("shot1", 0, 3, "a.mov", false)) << "the note was removed: sent once";
    EXPECT_FALSE(memo.Remember("shot1", 0, 3, "a.mov", false));
}

TEST(NotesPublishing, SummariesOfDrawings) {
    DrawingsMap drawings;
    drawings[12].strokes = {On(0, "")};
    drawings[3].strokes = {On(0, "")};
    drawings[7];  // emptied by an undo
    // The frames come back in ascending order although 12 was added first, and the emptied frame 7
    // is skipped.
    EXPECT_EQ(DrawnFrameNumbers(drawings), (std::vector<int32_t>{3, 12}));

    struct Case {
        std::vector<Stroke> strokes;
        std::string label;
        int32_t track;
    };
    // Track 0 is written A and track 1 B. A track shows the version of its first stroke, so
    // sh010_v3 is missing from the second row. Drawings on both tracks give -1 for the track, and
    // their labels are joined with A first, whatever the stroke order.
    const Case cases[] = {
        {{}, "", -1},
        {{On(0, "sh010_v2"), On(0, "sh010_v3")}, "A sh010_v2", 0},
        {{On(1, "sh010_v3")}, "B sh010_v3", 1},
        {{On(1, "v3"), On(0, "")}, "A | B v3", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawingVersionsLabel(c.strokes), c.label);
        EXPECT_EQ(DrawingsTrackOf(c.strokes), c.track) << c.label;
    }
}

}  // namespace
