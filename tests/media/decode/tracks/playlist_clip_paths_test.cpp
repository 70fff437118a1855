// The playlist's clip keys with their sequences' first frames, and whether a
// path is still on screen or in the playlist.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_file_cache.h"

namespace {

// The hook reads rows through the fixture, so a test can fill or change them after SetUp has
// installed it.
class PlaylistClipPaths : public testing::Test {
protected:
    void SetUp() override {
        ClipListHooks hooks;
        hooks.row_paths = [this] { return rows; };
        SetClipListHooks(std::move(hooks));
    }
    void TearDown() override {
        // The hooks outlive the test while their lambda points into this fixture, so they must be
        // replaced before it is destroyed. Track 0 is shared state too and is cleared for the next
        // test.
        SetClipListHooks(ClipListHooks());
        TrackMovies().SetMovie(0, false, "");
    }
    std::vector<std::string> rows;
};

TEST_F(PlaylistClipPaths, EachRowGivesItsKeyAndTheFirstFrameOfItsSequenceScan) {
    // The empty row still yields an entry, which keeps each clip at the index of its row.
    rows = {"D:/Shots/A.mov", "", "/seq/Shot.1001.exr", "/seq/unscanned.0001.exr"};
    // Only this sequence has a stored scan. The unscanned one below gets no first frame, so
    // collecting the paths does not scan for it.
    SequenceFiles().Store("/seq/Shot.1001.exr", {"/seq/Shot.1001.exr", "/seq/Shot.1002.exr"});
    const std::vector<PlaylistClipPath> clips = CollectPlaylistClipPaths();
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0].key, "D:/Shots/A.mov");
    EXPECT_EQ(clips[0].first_frame_file, "");
    EXPECT_EQ(clips[1].key, "");
    EXPECT_EQ(clips[2].key, "/seq/Shot.1001.exr");
    EXPECT_EQ(clips[2].first_frame_file, "/seq/Shot.1001.exr");
    EXPECT_EQ(clips[3].first_frame_file, "");
}

TEST_F(PlaylistClipPaths, APathIsWantedWhileTrackAShowsItOrARowHoldsIt) {
    rows = {"C:/Shots/Listed.mov"};
    EXPECT_FALSE(IsClipOnScreenOrListed(""));
    EXPECT_TRUE(IsClipOnScreenOrListed("C:/Shots/Listed.mov"));
    EXPECT_FALSE(IsClipOnScreenOrListed("C:/Shots/listed.mov"));  // names differing in case are two files
    EXPECT_FALSE(IsClipOnScreenOrListed("/shots/shown.mov"));
    TrackMovies().SetMovie(0, true, "/shots/shown.mov");
    EXPECT_TRUE(IsClipOnScreenOrListed("/shots/shown.mov"));
    EXPECT_FALSE(IsClipOnScreenOrListed("\\shots\\shown.mov"));  // "\\" is a name byte
    // The path is still given, but with the flag off it no longer counts as shown.
    TrackMovies().SetMovie(0, false, "/shots/shown.mov");
    EXPECT_FALSE(IsClipOnScreenOrListed("/shots/shown.mov"));
}

// Runs without the fixture, whose SetUp would install a row hook. With none set, each query gives
// its own empty answer instead of calling an empty function.
TEST(PlaylistClipPathsUninstalled, ThePlaylistReadsAsEmptyBeforeItsHooksAreInstalled) {
    SetClipListHooks(ClipListHooks());
    EXPECT_TRUE(CollectPlaylistClipPaths().empty());
    EXPECT_EQ(PlaylistRowCount(), 0);
    EXPECT_EQ(PlaylistCurrentRow(), -1);
    EXPECT_FALSE(InterfaceFrameCounter().has_value());
}

}  // namespace
