/*
 * Covers relinking from the list of missing media to the finished job. MissingMedia turns the set
 * of missing paths into entries, a search turns entries into finds, and ApplyRelinks, RelinkRow
 * and RelinkKeptNotes write new paths into rows and kept notes. The last test runs searches on
 * worker threads and checks that a newer job displaces an older one. The fixture points APPDATA at
 * a temporary folder before it constructs the playlist, an order given by the member declarations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "foundation/main_loop_wake.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_job.h"
#include "playlist/relink_search.h"
#include "tests/support/temp_dir.h"

namespace {

// One single-point stroke on the given frame is enough to count as a drawing; x only tells strokes
// apart.
RowDrawings DrawingOn(int32_t frame, float x) {
    Stroke stroke;
    stroke.points = {{x, x, 1.0f}};
    RowDrawings drawings;
    drawings[frame].strokes.push_back(stroke);
    return drawings;
}

// Repeats one character 64 times, the length of a SHA-256 in hex, so pictures made from different
// characters have different hashes and equal ones count as the same picture.
NoteAttachment Picture(char digit) {
    NoteAttachment a;
    a.sha256 = std::string(64, digit);
    a.content_type = "image/png";
    return a;
}

class RelinkTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    void AddRow(const std::string& path, const std::string& name = {}) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.display_name = name;
        row.notes = "row note";
        playlist_.AppendRowAsIs(row);
    }
    // Creates the entry under the media key or returns the one already there, and the reference
    // lets a test fill it in place.
    KeptNotes& Keep(const std::string& path) {
        KeptNotes& entry = playlist_.kept_notes[MediaKeyOf(path)];
        entry.path = path;
        return entry;
    }
};

TEST_F(RelinkTest, MissingMediaListsRowsThenKeptNotesWithSomethingToShow) {
    AddRow("/old/a.mov");
    AddRow("/old/here.mov");
    AddRow("/old/a.mov");
    // Of these four entries only two are expected below. The one with nothing but pictures is left
    // out, and so is the one whose media a row already shows.
    Keep("/old/notes.mov").text = "fix the sky";
    Keep("/old/drawn.exr").drawings = DrawingOn(3, 0.5f);
    Keep("/old/only_pictures.mov").attachments = {Picture('a')};
    Keep("/old/a.mov").text = "shown by a row";

    EXPECT_TRUE(playlist_.MissingMedia().empty());  // nothing was found missing

    playlist_.MissingMediaPaths = {"/old/a.mov", "/old/notes.mov", "/old/drawn.exr", "/old/only_pictures.mov"};
    // Both rows with the same path are listed, each under its own index. The kept entries follow
    // with drawn.exr ahead of notes.mov, although notes.mov was added first.
    const std::vector<MissingMediaEntry> expected = {{0, "/old/a.mov"},
                                                     {2, "/old/a.mov"},
                                                     {kKeptNotesRelinkIndex, "/old/drawn.exr"},
                                                     {kKeptNotesRelinkIndex, "/old/notes.mov"}};
    EXPECT_EQ(playlist_.MissingMedia(), expected);
}

TEST_F(RelinkTest, ApplyFindsRowsAgainByTheirOldPath) {
    AddRow("/old/a.mov", "a");
    AddRow("/old/a.mov", "a");
    AddRow("/old/b.mov", "b");
    // Taking row 2 to the front leaves the two a.mov rows at 1 and 2, so an index recorded before
    // the move can point at another shot.
    playlist_.Move(2, 0);  // rows moved while the search ran: b, a, a

    ClipProbeFacts facts;
    facts.ok = true;
    facts.frame_count = 48;
    // The first find says row 0, which now holds b.mov, so it goes to row 1, the first row with
    // the old path. Row 2 still matches its find directly. Trusting the index alone would have
    // overwritten b.mov.
    const std::vector<RelinkFind> results = {
        {0, "/old/a.mov", "/new/a1.mov", facts},    // stale index: first row with that path
        {2, "/old/a.mov", "/new/a2.mov", facts},    // its own index still holds the path
        {0, "/old/gone.mov", "/new/x.mov", facts},  // no row has it: skipped
    };
    const int64_t generation = playlist_.generation.load();
    // The return value lists the rows that really changed, at their present positions, which
    // callers need for follow-up work on those rows.
    EXPECT_EQ(playlist_.ApplyRelinks(results), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(playlist_.at(0).path, "/old/b.mov");
    EXPECT_EQ(playlist_.at(1).path, "/new/a1.mov");
    EXPECT_EQ(playlist_.at(2).path, "/new/a2.mov");
    // The old name was the file name without its extension, so it follows the new file. The test
    // below shows a name that does not come from a path being kept.
    EXPECT_EQ(playlist_.at(1).display_name, "a1");
    EXPECT_EQ(playlist_.at(1).duration, 48);
    EXPECT_EQ(playlist_.at(1).notes, "row note");  // the rest of the row stays
    // The generation has to grow, since the rows changed although their number did not.
    EXPECT_GT(playlist_.generation.load(), generation);
}

TEST_F(RelinkTest, RelinkRowRefusesAndKeepsTrackerNamesOfRowsWithoutMedia) {
    AddRow("", "SH010");
    playlist_.at(0).version_label = "v003";
    // An empty new path is refused, and so is row 7 in a list of one row; both return false.
    EXPECT_FALSE(playlist_.RelinkRow(0, "", {}));
    EXPECT_FALSE(playlist_.RelinkRow(7, "/new/a.mov", {}));

    EXPECT_TRUE(playlist_.RelinkRow(0, "/new/a.mov", {}));  // a failed probe gives no frames
    const PlaylistItem& row = playlist_.at(0);
    EXPECT_EQ(row.path, "/new/a.mov");
    EXPECT_TRUE(row.is_video);
    EXPECT_EQ(row.duration, 0);
    EXPECT_EQ(row.display_name, "SH010");
    EXPECT_EQ(row.version_label, "v003");
}

// The moved entry and the one already at the target must become one without losing text, strokes
// or pictures.
TEST_F(RelinkTest, KeptNotesFollowARelinkedRowAndMergeWithNotesAlreadyThere) {
    AddRow("/old/plate.1001.exr");
    KeptNotes& moved = Keep("/old/plate.1001.exr");
    moved.text = "moved text";
    moved.note_in = 5;
    moved.note_out = 9;
    moved.shot = "moved shot";
    moved.drawings = DrawingOn(1, 0.25f);
    moved.attachments = {Picture('a'), Picture('b')};
    KeptNotes& there = Keep("/new/plate.1001.exr");
    there.text = "kept text";
    there.drawings = DrawingOn(1, 0.75f);
    // Seven pictures, b to h, wait at the target while the moved entry brings a and b. The b is in
    // both and is not doubled, so 7 + 1 gives the 8 expected below, with a at the end.
    for (char d : std::string("bcdefgh")) there.attachments.push_back(Picture(d));

    // Cleared first, so the 1 read afterwards can only come from this relink.
    playlist_.restore_pending = 0;
    ASSERT_TRUE(playlist_.RelinkRow(0, "/new/plate.1001.exr", {}));
    EXPECT_EQ(playlist_.kept_notes.count(MediaKeyOf("/old/plate.1001.exr")), 0u);
    const KeptNotes& merged = playlist_.kept_notes.at(MediaKeyOf("/new/plate.1001.exr"));
    // The text already at the target comes first, then a blank line, then the moved text.
    EXPECT_EQ(merged.text, "kept text\n\nmoved text");
    // The target entry set neither a note range nor a shot, so the moved entry's values fill them.
    EXPECT_EQ(merged.note_in, 5);
    EXPECT_EQ(merged.shot, "moved shot");
    // Both entries drew on frame 1, and the strokes are joined on that frame instead of one set
    // replacing the other.
    EXPECT_EQ(merged.drawings.at(1).strokes.size(), 2u);
    EXPECT_EQ(merged.attachments.size(), 8u);
    EXPECT_EQ(merged.attachments.back().sha256, std::string(64, 'a'));
    EXPECT_EQ(playlist_.restore_pending, 1);

    // Another frame of the same sequence is the same media: the notes stay.
    const size_t entries = playlist_.kept_notes.size();
    playlist_.restore_pending = 0;
    // Frames 1001 and 1050 share one media key, so old and new key are equal. The entry must
    // survive the move onto itself: the count stays, its path still names frame 1001, and a
    // restore is requested all the same.
    EXPECT_TRUE(playlist_.RelinkKeptNotes("/new/plate.1001.exr", "/new/plate.1050.exr"));
    EXPECT_EQ(playlist_.kept_notes.size(), entries);
    EXPECT_EQ(playlist_.kept_notes.at(MediaKeyOf("/new/plate.1050.exr")).path, "/new/plate.1001.exr");
    EXPECT_EQ(playlist_.restore_pending, 1);

    EXPECT_FALSE(playlist_.RelinkKeptNotes("", "/new/x.mov"));
    EXPECT_FALSE(playlist_.RelinkKeptNotes("/nothing/kept.mov", "/new/x.mov"));
}

TEST_F(RelinkTest, OnlyTheNewestJobIsTakenAndTheWorkerWakesTheMainLoop) {
    AddRow("/old/a.mov");
    playlist_.MissingMediaPaths = {"/old/a.mov"};
    // Takes what earlier work left in the wake word, so that the bit checked at the end comes from
    // a job started here.
    TakeMainLoopWakeWord();

    std::promise<void> release_first;
    std::shared_future<void> first_may_end = release_first.get_future().share();
    RelinkMediaUi::JobSlot slot;
    // The search blocks until the promise is set, which keeps the first job unfinished for as long
    // as the test needs. The shared_future is captured by value, so the worker holds its own
    // handle to the shared state.
    StartRelinkJob(playlist_, slot, [first_may_end](const std::vector<MissingMediaEntry>& missing) {
        first_may_end.wait();
        return std::vector<RelinkFind>{{missing[0].index, missing[0].path, "/first.mov", {}}};
    });
    // Starting the second job replaces slot.current, so this copy keeps the first one reachable.
    // The last loop of the test waits on its done flag, so the test does not end while the first
    // search is still running.
    const auto first = slot.current;
    EXPECT_EQ(first->total, 1);
    // Certain to be null, not a matter of timing, because the search cannot return before
    // release_first is set.
    EXPECT_EQ(TakeFinishedRelinkJob(slot), nullptr);

    StartRelinkJob(playlist_, slot, [](const std::vector<MissingMediaEntry>& missing) {
        return std::vector<RelinkFind>{{missing[0].index, missing[0].path, "/second.mov", {}}};
    });
    // Released only after the second job has taken the slot, so the first finishes as an outdated
    // job and its /first.mov must never be handed out.
    release_first.set_value();

    std::shared_ptr<RelinkMediaUi::Job> done;
    // Polls for at most 500 times 10 ms, about five seconds, so a worker that never finishes fails
    // the test instead of hanging it.
    for (int i = 0; i < 500 && !done; ++i) {
        done = TakeFinishedRelinkJob(slot);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(done, nullptr);
    ASSERT_EQ(done->results.size(), 1u);
    EXPECT_EQ(done->results[0].new_path, "/second.mov");
    // Taking a finished job empties the slot, so the same results cannot be applied twice.
    EXPECT_EQ(slot.current, nullptr);
    // The wake follows the done flag.
    for (int i = 0; i < 500 && (PeekMainLoopWakeWord() & 0x40u) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(PeekMainLoopWakeWord() & 0x40u, 0u);
    while (!first->done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
