/*
 * Copies the fields a background render reads from a playlist row into a fresh item.
 */
#include "colour/render_snapshot.h"

// A row field not listed here reaches the worker with its default value, whatever the row holds.
// Code on the render path that starts to read another field needs a line for it in this function.
PlaylistItem SnapshotItemForRender(const PlaylistItem& row) {
    PlaylistItem snapshot;
    snapshot.path = row.path;
    snapshot.in_frame = row.in_frame;
    snapshot.out_frame = row.out_frame;
    snapshot.start_frame = row.start_frame;
    snapshot.frame_number_text = row.frame_number_text;
    snapshot.duration = row.duration;
    snapshot.is_video = row.is_video;
    snapshot.single_frame = row.single_frame;
    snapshot.grading = row.grading;
    snapshot.cdl = row.cdl;
    snapshot.color_space_user_set = row.color_space_user_set;
    snapshot.input_space_resolved = row.input_space_resolved;
    snapshot.input_space_name = row.input_space_name;
    snapshot.input_space_name_for = row.input_space_name_for;
    snapshot.input_space_name_flag = row.input_space_name_flag;
    snapshot.x_tracking = row.x_tracking;
    // How the picture stands: a small picture is made as the viewer shows the row.
    snapshot.flip_h = row.flip_h;
    snapshot.flip_v = row.flip_v;
    snapshot.rotation = row.rotation;
    return snapshot;
}
