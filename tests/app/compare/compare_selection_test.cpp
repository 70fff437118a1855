// Finding B's shot among the Compare Selection's rows, by movie path or by the
// first frame of B's sequence.
#include "app/compare/compare_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame_id.h"

#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "playlist/row_menu_model.h"
#include "playlist/row_picks.h"

namespace {

TEST(PositionOfClipInRows, MatchesBsMovieOrSequenceAgainstEitherRowKey) {
    const std::vector<PlaylistClipPath> clips = {
        {"/shots/a.mov", ""},
        {"/shots/b.mov", ""},
        {"/seq/c.####.exr", "/seq/c.1001.exr"},
        {"/seq/d.1001.exr", ""},  // a row naming its first frame file itself
    };
    const std::vector<int32_t> rows = {1, 2, 3};
    struct Case {
        TrackClipKeys b;
        int32_t position;
    };
    const Case cases[] = {
        {{"/shots/b.mov", ""}, 0},
        {{"", "/seq/c.1001.exr"}, 1},  // B shows the row's sequence, found by its first frame
        {{"", "/seq/d.1001.exr"}, 2},
        {{"/shots/a.mov", ""}, -1},  // a row outside the selection
        {{"", "/shots/b.mov.1"}, -1},
        {{"", ""}, -1},
        {{"", "/seq/c.####.exr"}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionOfClipInRows(rows, clips, c.b), c.position) << c.b.movie << " | " << c.b.sequence;

    EXPECT_EQ(PositionOfClipInRows({7, 2}, clips, {"", "/seq/c.1001.exr"}), 1) << "rows past the list are passed over";
}

TEST(PositionOfClipInRows, EmptyRowKeysNeverMatchEmptyBKeys) {
    const std::vector<PlaylistClipPath> clips = {{"", ""}, {"/shots/b.mov", ""}};
    EXPECT_EQ(PositionOfClipInRows({0, 1}, clips, {"/shots/b.mov", ""}), 1);
    EXPECT_EQ(PositionOfClipInRows({0}, clips, {"/shots/x.mov", ""}), -1);
}

TEST(TrackBClipKeys, ReadBsMovieAndTheFirstFrameOfItsSequence) {
    TrackMovies().SetMovie(1, true, "/shots/b.mov");
    TrackClipFiles(1).Assign({});
    EXPECT_EQ(TrackBClipKeys().movie, FrameID("/shots/b.mov").path);
    EXPECT_EQ(TrackBClipKeys().sequence, "");

    TrackMovies().SetMovie(1, false, "/shots/b.mov");  // a path left over from a movie B no longer shows
    TrackClipFiles(1).Assign({"/seq/c.1001.exr", "/seq/c.1002.exr"});
    EXPECT_EQ(TrackBClipKeys().movie, "");
    EXPECT_EQ(TrackBClipKeys().sequence, FrameID("/seq/c.1001.exr").path);

    TrackMovies().SetMovie(1, false, "");
    TrackClipFiles(1).Assign({});
    EXPECT_EQ(TrackBClipKeys().movie + TrackBClipKeys().sequence, "");
}

// The report keeps what it worked out over every row between answers: each
// change of the rows, the picks, the selection or B must show in the next one.
class CompareSelectionReport : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPlaylistClipListHooks(Playlist(), {});
        Reset();
        for (const char* path : {"/shots/a.mov", "/shots/b.mov", "/shots/c.mov"})
            Playlist().AppendRowAsIs(PlaylistItemForPath(path));
    }
    void TearDown() override {
        Reset();
        SetClipListHooks({});
    }
    static void Reset() {
        Playlist().clear();
        PlaylistPickState().Clear();
        CompareAsB().compare_selection.clear();
        SetCurrentRowIndex(-1);
        TrackMovies().SetMovie(1, false, std::string());
        TrackClipFiles(1).Assign({});
    }
    static nlohmann::json Report() { return CompareSelectionStatus(PlaylistRowMenuRecord{}, true, 1); }
};

TEST_F(CompareSelectionReport, FollowsThePicksTheSelectionTheRowsAndB) {
    EXPECT_EQ(Report()["picked"], nlohmann::json::array());
    PickRowIfUnpicked(1);
    EXPECT_EQ(Report()["picked"], nlohmann::json({1}));

    CompareAsB().compare_selection = {"/shots/b.mov", "/shots/c.mov"};
    EXPECT_EQ(Report()["shots"], nlohmann::json({1, 2}));
    EXPECT_EQ(Report()["position"], -1);
    TrackMovies().SetMovie(1, true, "/shots/c.mov");
    EXPECT_EQ(Report()["position"], 1) << "B now shows the second shot";

    Playlist().Move(2, 0);
    EXPECT_EQ(Report()["shots"], nlohmann::json({0, 2})) << "the rows reordered";
    {
        std::lock_guard lock(Playlist().RowMutex);
        Playlist().at(2).path = "/shots/b_v002.mov";  // in place, as a tracker download does
        BumpPlaylistGeneration(Playlist());
    }
    EXPECT_EQ(Report()["shots"], nlohmann::json({0}));
    EXPECT_EQ(Report()["picked"], nlohmann::json::array()) << "the picked row's clip is gone";
}

}  // namespace
