/*
 * Checks the free functions through which playback and decode code reads the playlist's rows, once
 * they are connected to a manager. Installing the hooks passes in the manager and two sources, one
 * for the preferred first frame number and one for the interface's frame counter. The readers look
 * at the manager when they are called, so rows changed later are seen, but the numbering of the
 * row on screen is kept for one interface frame. The hooks, the current row and the track's file
 * list outlive a test, so the fixture resets them after each one.
 */
#include "playlist/playlist_manager_clip_list_hooks.h"

#include <gtest/gtest.h>

#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

class PlaylistClipListHooksTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Declared after temp_, whose path it needs, and before playlist_, so the manager is built
    // with the variable already pointing at the temporary folder.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

    // Runs before the fixture's members are destroyed, so the hooks let go of playlist_ while it
    // still exists.
    void TearDown() override {
        SetClipListHooks({});
        SetCurrentRowIndex(-1);
        TrackClipFiles(0).Assign({});
    }
};

TEST_F(PlaylistClipListHooksTest, DecodeFloorReadsTheInstalledPlaylist) {
    PlaylistItem movie = PlaylistItemForPath("/clips/a.mov");
    movie.start_frame = 86400;
    PlaylistItem sequence = PlaylistItemForPath("/seq/shot.0101.exr");
    sequence.frame_number_text = "0101";
    PlaylistItem single = PlaylistItemForPath("/seq/still.0042.png");
    single.frame_number_text = "0042";
    single.single_frame = true;
    for (const PlaylistItem& row : {movie, sequence, single}) playlist_.AppendRowAsIs(row);

    // The preference is 1 here, a value no row has by itself, so a result of 1 shows that the
    // preference was used.
    InstallPlaylistClipListHooks(playlist_, {[] { return 1; }, [] { return std::optional<uint64_t>(77); }});
    SetCurrentRowIndex(1);
    TrackClipFiles(0).Assign({"/seq/shot.0101.exr", "/seq/shot.0102.exr"});

    EXPECT_EQ(PlaylistRowCount(), 3);
    EXPECT_EQ(PlaylistRowPaths(),
              (std::vector<std::string>{"/clips/a.mov", "/seq/shot.0101.exr", "/seq/still.0042.png"}));
    EXPECT_EQ(PlaylistRowPath(1), "/seq/shot.0101.exr");
    // Row 3 is just past the end and -1 is what stands for no row. Both give an empty path instead
    // of reaching into the rows.
    EXPECT_EQ(PlaylistRowPath(3), "");
    EXPECT_EQ(PlaylistRowPath(-1), "");
    EXPECT_EQ(PlaylistRowStartFrame(0), 86400);
    EXPECT_EQ(PlaylistRowStartFrame(9), -1);
    EXPECT_EQ(PlaylistRowFirstFrameNumber(0), 86400);  // the row's own start wins
    EXPECT_EQ(PlaylistRowFirstFrameNumber(1), 101);    // the number in the file name
    EXPECT_EQ(PlaylistRowFirstFrameNumber(2), 1);      // a single picture takes the preference
    EXPECT_EQ(PlaylistRowFirstFrameNumber(3), std::nullopt);
    EXPECT_EQ(PlaylistCurrentRow(), 1);
    EXPECT_EQ(TrackFirstFrameFile(0), "/seq/shot.0101.exr");
    EXPECT_EQ(TrackFirstFrameFile(1), "");
    EXPECT_EQ(InterfaceFrameCounter(), 77u);

    // The readers follow later changes of the rows.
    playlist_.AppendRowAsIs(PlaylistItemForPath("/late.mov"));
    EXPECT_EQ(PlaylistRowCount(), 4);
}

TEST_F(PlaylistClipListHooksTest, MissingSourcesFallBackToQuietDefaults) {
    playlist_.AppendRowAsIs(PlaylistItemForPath("/clips/a.mov"));
    InstallPlaylistClipListHooks(playlist_, {});
    // The row has neither a start frame nor a number in its name, and there is no preference to
    // ask, so the built-in 1001 is used.
    EXPECT_EQ(PlaylistRowFirstFrameNumber(0), 1001);
    EXPECT_EQ(InterfaceFrameCounter(), std::nullopt);
}

// The on-screen row's numbering is worked out once per interface frame; a
// change shows from the next frame, and without an interface at once.
TEST_F(PlaylistClipListHooksTest, TheShownRowsNumberingIsWorkedOutOncePerInterfaceFrame) {
    PlaylistItem sequence = PlaylistItemForPath("/seq/shot.0101.exr");
    sequence.frame_number_text = "0101";
    playlist_.AppendRowAsIs(sequence);
    // The hook reads this variable by reference, so setting it moves the interface on to another
    // frame.
    std::optional<uint64_t> frame = 5;
    InstallPlaylistClipListHooks(playlist_, {[] { return 1001; }, [&frame] { return frame; }});
    SetCurrentRowIndex(0);
    // This first call makes the record for frame 5, which the calls below find again.
    EXPECT_EQ(CachedCurrentRowFrameNumbering().first_number_text, "0101");
    EXPECT_EQ(CurrentFirstFrameNumber(), 101);
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(0).start_frame = 2000;
    }
    EXPECT_EQ(CurrentFirstFrameNumber(), 101) << "the same interface frame keeps its record";
    // This reader goes to the row itself and sees 2000 while the kept record still says 101.
    EXPECT_EQ(CurrentRowFrameNumbering().start_frame, 2000);
    frame = 6;
    EXPECT_EQ(CurrentFirstFrameNumber(), 2000);
    frame = std::nullopt;
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(0).start_frame = 3000;
    }
    EXPECT_EQ(CurrentFirstFrameNumber(), 3000) << "without an interface every call works it out";

    // Within one frame: a row switched in is numbered at once, and a forgotten
    // record is worked out again.
    frame = 9;
    PlaylistItem second = PlaylistItemForPath("/seq/other.0500.exr");
    second.frame_number_text = "0500";
    playlist_.AppendRowAsIs(second);
    // Makes the record for frame 9 with row 0, so that the switch to row 1 has an older record to
    // get past.
    EXPECT_EQ(CurrentFirstFrameNumber(), 3000);
    SetCurrentRowIndex(1);
    EXPECT_EQ(CurrentFirstFrameNumber(), 500) << "the row on screen changed within the frame";
    {
        std::lock_guard lock(playlist_.RowMutex);
        playlist_.at(1).start_frame = 700;
    }
    // The row now starts at 700, but neither the frame nor the row on screen has changed, so the
    // record still answers.
    EXPECT_EQ(CurrentFirstFrameNumber(), 500);
    ForgetCurrentRowFrameNumbering();
    EXPECT_EQ(CurrentFirstFrameNumber(), 700);

    // No row on screen: track A's image sequence numbers itself.
    SetCurrentRowIndex(-1);
    // A track's files are enough without a row: there is no start frame, so the number comes from
    // the first file's name, 0042 read as 42.
    TrackClipFiles(0).Assign({"/seq/plate.0042.exr"});
    const RowFrameNumbering track_a = CachedCurrentRowFrameNumbering();
    EXPECT_EQ(track_a.start_frame, -1);
    EXPECT_EQ(track_a.first_number_text, "0042");
    EXPECT_EQ(CurrentFirstFrameNumber(), 42);
}

}  // namespace
