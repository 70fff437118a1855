// An input space picked for track A is the row's at once: when the row's clip
// comes on screen its stored look replaces the viewer's, so a pick kept only
// in the viewer (made while the clip was still opening) would be undone.
#include "app/picture_colour/input_space_choice.h"

#include <gtest/gtest.h>

#include "colour/ocio_config_loader.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_draw_state.h"

namespace {

class RowInputSpacePick : public ::testing::Test {
protected:
    RowInputSpacePick() : kept_config_(TheOcioConfigState()) {
        OcioConfigState& state = TheOcioConfigState();
        state.loaded = true;
        state.listing.colour_spaces = {"ACEScg", "sRGB Texture", "raw"};
        state.listing.aliases = {{}, {}, {}};
        state.listing.builtin_twins = {0, 1, -1};
        Playlist().clear();
        PlaylistItem row = PlaylistItemForPath("/shots/sh010_v001.exr");
        row.grading.Edit().input_space = 1;
        Playlist().AppendRowAsIs(row);
        ClipListHooks rows;
        rows.row_count = [] { return static_cast<int32_t>(Playlist().size()); };
        SetClipListHooks(rows);
        SetCurrentRowIndex(0);
        MainViewerDrawState().grade_a.input_space = 1;
    }
    ~RowInputSpacePick() override {
        SetCurrentRowIndex(-1);
        SetClipListHooks({});
        Playlist().clear();
        TheOcioConfigState() = kept_config_;
    }

    static PlaylistItem Row() { return Playlist().CopyItemAt(0); }

    OcioConfigState kept_config_;
};

TEST_F(RowInputSpacePick, ABuiltInPickIsStoredWithTheRowOnScreen) {
    SetRowOnScreenBuiltinSpace(5);
    EXPECT_EQ(MainViewerDrawState().grade_a.input_space, 5);
    EXPECT_EQ(Row().grading->input_space, 5);
    EXPECT_TRUE(Playlist().IsColorSpaceUserSet(0));
}

TEST_F(RowInputSpacePick, AConfigurationPickStoresItsNameAndItsTwinWithTheRow) {
    ASSERT_TRUE(SetTrackInputColorSpace(0, 0, false));
    EXPECT_EQ(Row().input_space_name, "ACEScg");
    EXPECT_EQ(Row().grading->input_space, 0) << "ACEScg's built-in twin";
    ASSERT_TRUE(SetTrackInputColorSpace(0, 2, false));
    EXPECT_EQ(Row().input_space_name, "raw");
    EXPECT_EQ(Row().grading->input_space, 0) << "no twin: the built-in space stays as it was";
}

}  // namespace
