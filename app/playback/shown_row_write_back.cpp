#include "app/playback/shown_row_write_back.h"

#include <mutex>

#include <GLFW/glfw3.h>

#include "app/shared_state/track_b_item.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/playback/row_write_back.h"
#include "app/playback/session_own_grades.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "viewer/thumbnail_textures.h"
#include "app/shared_state/view_segments.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/picture_attributes_aspect.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "viewer/viewer_draw_state.h"

ViewSegment SegmentOfLook(const LiveLook& look, const ViewState& view) {
    ViewSegment segment;
    segment.grade = look.grade;
    segment.par_idx = look.par_idx;
    segment.custom_par = look.custom_par;
    segment.view = view;
    segment.flip_h = look.flip_h;
    segment.flip_v = look.flip_v;
    segment.target_fps_idx = look.target_fps_idx;
    segment.custom_fps = look.custom_fps;
    return segment;
}

int32_t WriteBackShownRow(const MainLoopState& state, const MediaSwitchState& media, ViewSegmentList& view_segments,
                          bool pilot_look_shown, RowLookChange& change) {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0 || state.playlist_transitioning || state.switch_state != 0 || state.awaiting_first_picture) return -1;
    const ViewerDrawState& viewer = MainViewerDrawState();
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (static_cast<uint64_t>(row) >= playlist.size()) return -1;
    PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    LiveLook look;
    // While the pilot's look is shown its grade stands in the row (the row's
    // own is kept aside until following ends); flips, pixel aspect and the
    // view segment stay the row's.
    const bool own_look = !pilot_look_shown;
    if (!own_look) KeepOwnGradeBeforePilotLook(item.path, row, item.grading);
    look.grade = viewer.grade_a;
    look.par_idx = own_look ? PixelAspectMode() : item.par_idx;
    look.custom_par = own_look ? CustomPixelAspect() : item.custom_par;
    look.flip_h = own_look ? viewer.flip_horizontal : item.flip_h;
    look.flip_v = own_look ? viewer.flip_vertical : item.flip_v;
    look.rotation = viewer.rotation;
    look.target_fps_idx = media.fps_preset_index;
    look.custom_fps = static_cast<float>(media.custom_fps);
    if (own_look) StoreLiveLookInSegment(view_segments, SegmentOfLook(look, state.view));
    change = WriteBackRowState(look, state.view, item);
    if (change.rate_changed) BumpPlaylistGeneration(playlist);
    return row;
}

void RegradeChangedThumbnails(const ClipFacts& clip, int32_t row, const RowLookChange& change) {
    RegradeFrameFacts facts;
    facts.now = glfwGetTime();
    facts.shown_row = row;
    facts.look_changed = change.look_changed;
    facts.geometry_changed = change.geometry_changed;
    facts.track_b_shown = !clip.key_path_b.empty();
    facts.track_b_grade = &MainViewerDrawState().grade_b;
    facts.track_b_path = TrackMovies().MoviePath(1);
    if (facts.track_b_path.empty()) facts.track_b_path = clip.key_path_b;
    facts.track_b_item = [path = facts.track_b_path] { return TrackBAsPlaylistItem(path); };
    RegradeServices services;
    services.queue = QueueThumbnailRegrade;
    services.take_result = TakeThumbnailRegradeResult;
    services.read_card_again = QueueRowPathRequest;
    services.refill = RefillThumbnailTexture;
    RunThumbnailRegrades(ShownRegradeLoop(), facts, Playlist(), ShownTrackBTextures(), SharedThumbnailStripStore(),
                         RegradeGenerations(), services);
}
