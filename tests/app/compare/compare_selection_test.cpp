// Finding B's shot among the Compare Selection's rows, by movie path or by the
// first frame of B's sequence.
#include "app/compare/compare_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame_id.h"

#include "media/decode/track_movie_state.h"
#include "playback/clip_file_list.h"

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
        {{"/shots/a.mov", ""}, -1},    // a row outside the selection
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

}  // namespace
