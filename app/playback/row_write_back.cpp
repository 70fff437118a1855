/*
 * Compares the live look with what the playlist row holds, then overwrites the row with the look
 * and the view and returns which kinds of setting moved.
 */
#include "app/playback/row_write_back.h"

#include "app/shared_state/main_loop_state.h"
#include "model/playlist_item.h"

namespace {

// Plain != is already true for a NaN on either side.
bool FloatChanged(float before, float after) { return before != after; }

bool GeometryDiffers(const LiveLook& look, const PlaylistItem& row) {
    return row.flip_h != look.flip_h || row.flip_v != look.flip_v || row.par_idx != look.par_idx ||
           FloatChanged(row.custom_par, look.custom_par);
}

}  // namespace

RowLookChange WriteBackRowState(const LiveLook& look, const ViewState& view, PlaylistItem& row) {
    RowLookChange change;
    // The comparison must precede the stores below; afterwards row and look agree and a change
    // would go unnoticed.
    change.geometry_changed = GeometryDiffers(look, row);
    change.look_changed =
        change.geometry_changed || row.rotation != look.rotation || GradeDiffers(row.grading, look.grade);

    row.grading = look.grade;
    row.par_idx = look.par_idx;
    row.custom_par = look.custom_par;
    row.zoom = view.zoom;
    row.pan_x = view.pan_x;
    row.pan_y = view.pan_y;
    row.fit_mode = view.fit;
    row.flip_h = look.flip_h;
    row.flip_v = look.flip_v;
    row.rotation = look.rotation;
    row.has_saved_settings = true;
    change.rate_changed = row.target_fps_idx != look.target_fps_idx || FloatChanged(row.custom_fps, look.custom_fps);
    row.target_fps_idx = look.target_fps_idx;
    row.custom_fps = look.custom_fps;
    return change;
}
