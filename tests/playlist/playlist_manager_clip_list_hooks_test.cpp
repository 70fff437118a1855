#include "playlist/playlist_manager_clip_list_hooks.h"

#include <gtest/gtest.h>

#include "media/decode/clip_list_hooks.h"
#include "playback/clip_file_list.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

class PlaylistClipListHooksTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;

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

    InstallPlaylistClipListHooks(playlist_, {[] { return 1; }, [] { return std::optional<uint64_t>(77); }});
    SetCurrentRowIndex(1);
    TrackClipFiles(0).Assign({"/seq/shot.0101.exr", "/seq/shot.0102.exr"});

    EXPECT_EQ(PlaylistRowCount(), 3);
    EXPECT_EQ(PlaylistRowPaths(), (std::vector<std::string>{"/clips/a.mov", "/seq/shot.0101.exr", "/seq/still.0042.png"}));
    EXPECT_EQ(PlaylistRowPath(1), "/seq/shot.0101.exr");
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
    EXPECT_EQ(PlaylistRowFirstFrameNumber(0), 1001);
    EXPECT_EQ(InterfaceFrameCounter(), std::nullopt);
}

}  // namespace
