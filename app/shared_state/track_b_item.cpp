/*
 * Builds a playlist item for the B file by copying the row on screen and replacing the path, name,
 * grade and colour space flags; the other fields keep the row's values.
 */
#include "app/shared_state/track_b_item.h"

#include "colour/render_snapshot.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading_state.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_draw_state.h"

PlaylistItem TrackBItemFrom(PlaylistItem row_on_screen, const std::string& b_path, const GradingParams& grade_b,
                            bool b_space_guessed) {
    PlaylistItem item = std::move(row_on_screen);
    item.path = b_path;
    item.display_name.clear();
    item.grading = grade_b;
    // A colour space picked by hand for A's row says nothing about B's file.
    item.color_space_user_set = false;
    item.input_space_resolved = b_space_guessed;
    return item;
}

PlaylistItem TrackBAsPlaylistItem(const std::string& b_path) {
    const int32_t row = CurrentRowOnScreen();
    // A negative row means none is on screen, and a default item is the base; the test also keeps
    // a negative index from turning into a huge unsigned one.
    PlaylistItem shown = row >= 0 ? Playlist().ItemColorStateAt(static_cast<uint64_t>(row)) : PlaylistItem();
    return TrackBItemFrom(std::move(shown), b_path, MainViewerDrawState().grade_b, TrackBLoading().space_set.load());
}
