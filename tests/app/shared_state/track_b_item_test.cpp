/*
 * Checks what the player says about track B: the name shown for its clip, the playlist row that
 * stands in for it, and whether the pointer is over its picture. The naming and row tests share
 * the process-wide playlist, current row and track movies, so their fixture empties these before
 * and after each test. The pointer test works on its own loop state but borrows the main viewer's
 * draw state, which it must put back.
 */
#include <gtest/gtest.h>

#include "app/shared_state/track_b_item.h"
#include "app/shared_state/main_loop_state.h"
#include "app/drawings/track_clip_name.h"
#include "app/compare/wipe_divider_layer.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_clip_list_hooks.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "viewer/viewer_draw_state.h"

namespace {

class TrackNamesTest : public ::testing::Test {
protected:
    // Lists two rows, one with a display name and one without, so both ways of naming a clip can
    // be tried. No row is current until a test picks one.
    void SetUp() override {
        InstallPlaylistClipListHooks(Playlist(), {});
        Reset();
        for (const auto& [path, name] :
             {std::pair{"/shots/a_v003.mov", "Hero comp"}, std::pair{"/shots/b_v007.mov", ""}}) {
            PlaylistItem row = PlaylistItemForPath(path);
            row.display_name = name;
            Playlist().AppendRowAsIs(row);
        }
    }
    void TearDown() override {
        Reset();
        SetClipListHooks({});
    }
    static void Reset() {
        Playlist().clear();
        SetCurrentRowIndex(-1);
        TrackMovies().SetMovie(1, false, std::string());
        NoteTrackBClipPath("");
        FollowTrackBClip();
    }
    // Gives the movie slot and the noted path the same clip before FollowTrackBClip runs, just as
    // Reset clears both before calling it.
    static void PutOnB(const std::string& path) {
        TrackMovies().SetMovie(1, true, path);
        NoteTrackBClipPath(path);
        FollowTrackBClip();
    }
};

TEST_F(TrackNamesTest, EachTrackNamesItsClipByTheRowsDisplayNameElseTheFileName) {
    EXPECT_EQ(TrackClipName(0), "") << "no row on screen";
    EXPECT_EQ(TrackClipName(1), "") << "B empty";
    SetCurrentRowIndex(0);
    EXPECT_EQ(TrackClipName(0), "Hero comp");
    PutOnB("/shots/b_v007.mov");
    EXPECT_EQ(TrackClipName(1), "b_v007.mov") << "B's clip is a row without a display name";
    PutOnB("/shots/a_v003.mov");
    // The current row is still 0, so both tracks now show the same clip and must agree on its
    // name.
    EXPECT_EQ(TrackClipName(1), "Hero comp") << "B shows a listed row: its name, as A would name it";
    // Case matters: another file, not the row.
    PutOnB("/elsewhere/A_V003.mov");
    EXPECT_EQ(TrackClipName(1), "A_V003.mov");
}

TEST_F(TrackNamesTest, TheRowStandingForBTakesBsPathGradeAndSpaceButNotTheRowsNameOrHandSetSpace) {
    PlaylistItem shown = PlaylistItemForPath("/shots/a_v003.mov");
    shown.display_name = "Hero comp";
    shown.color_space_user_set = true;
    shown.grading.Edit().exposure = 0.5f;
    shown.cdl.Edit().present = true;
    GradingParams b_grade;
    b_grade.exposure = -1.0f;
    // Trying both values shows that input_space_resolved comes from the argument and is not
    // carried over from the row.
    for (const bool guessed : {false, true}) {
        const PlaylistItem b = TrackBItemFrom(shown, "/shots/b_v007.mov", b_grade, guessed);
        EXPECT_EQ(b.path, "/shots/b_v007.mov");
        EXPECT_EQ(b.display_name, "");
        // The shown row has exposure 0.5, so -1 can only have come from b_grade.
        EXPECT_EQ(b.grading->exposure, -1.0f);
        EXPECT_FALSE(b.color_space_user_set);
        EXPECT_EQ(b.input_space_resolved, guessed);
        EXPECT_TRUE(b.cdl->present) << "the rest is the row on screen's";
    }
    const PlaylistItem alone = TrackBAsPlaylistItem("/shots/b_v007.mov");
    EXPECT_EQ(alone.path, "/shots/b_v007.mov") << "no row on screen: a default row with B's path";
}

// A 200 x 100 picture at (100, 50) with the wipe upright in its middle: B on the right.
TEST(PointerShowsB, BsSideOfTheWipeTheViewAloneOrTheEditTargetOffThePicture) {
    // The picture covers x 100 to 300, which puts the divider at x = 200. The cases use 150 and
    // 250 for its two sides and 20 for a point left of the picture.
    MainLoopState state;
    state.picture_rect = {100.0f, 50.0f, 200.0f, 100.0f};
    state.ab_compare_on = true;
    state.ab_view = 1;
    state.wipe_position = 0.5f;
    state.wipe_angle = 0.0f;
    ViewerDrawState& viewer = MainViewerDrawState();
    // This state outlives the test, so it is copied here and restored at the end; otherwise the
    // flip of the last case could leak into later tests.
    const ViewerDrawState kept = viewer;
    viewer.flip_horizontal = viewer.flip_vertical = false;
    viewer.rotation = 0;
    struct Case {
        const char* what;
        bool compare;
        int32_t view;
        float x;
        int32_t edit_target;
        bool flip;
        bool b;
    };
    // In the cases on the picture the edit target names the track opposite to the expected answer,
    // except with compare off, where A is expected although target, view and position all point to
    // B. The target therefore counts only off the picture.
    const Case cases[] = {
        {"right half", true, 1, 250.0f, 0, false, true},
        {"left half", true, 1, 150.0f, 1, false, false},
        {"flipped: B is on the left", true, 1, 150.0f, 0, true, true},
        {"off the picture, edits to A", true, 1, 20.0f, 0, false, false},
        {"off the picture, edits to B", true, 1, 20.0f, 1, false, true},
        {"B alone", true, 2, 150.0f, 0, false, true},
        {"A alone", true, 0, 250.0f, 1, false, false},
        {"compare off", false, 1, 250.0f, 1, false, false},
    };
    for (const Case& c : cases) {
        state.ab_compare_on = c.compare;
        state.ab_view = c.view;
        state.edit_target = c.edit_target;
        viewer.flip_horizontal = c.flip;
        EXPECT_EQ(PointerShowsBAt(state, c.x, 100.0f), c.b) << c.what;
    }
    viewer = kept;
}

}  // namespace
