/*
 * Completes a gathered view with the live compare, track B's source and the colour choices in
 * force. CaptureViewportState keeps to that order because the colour part reads the B paths that
 * the earlier steps may fill. CaptureViewColourState can also be called alone; it writes the CDLs
 * first and stops there when no OpenColorIO configuration is in use.
 */
#include "app/session/pilot/viewport_capture.h"

#include "app/picture_colour/cdl_rows.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "foundation/text.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/ab_compare_snapshots.h"
#include "playback/timeline/timeline_sources.h"
#include "playback/track_b/track_b_loading.h"
#include "media/decode/tracks/track_movie_state.h"
#include "viewer/viewer_draw_cdl_refresh.h"
#include "viewer/viewer_draw_state.h"

void CaptureViewColourState(ViewportState& state) {
    // A waiting CDL change is taken and the viewer's state refreshed before the values are read,
    // so that a change made just before the capture is not left out.
    TakePendingCdlChange();
    UpdateViewerCdlState();
    const ViewerDrawState& viewer = MainViewerDrawState();
    state.cdl_a_present = viewer.cdl_a_on;
    state.cdl_b_present = viewer.cdl_b_on;
    state.cdl_a = viewer.cdl_a_on ? viewer.cdl_a : CdlValues{};
    state.cdl_b = viewer.cdl_b_on ? viewer.cdl_b : CdlValues{};
    const std::string config = OcioConfigIdInUse();
    // Names from a configuration travel in JSON: made well-formed first.
    if (config.empty()) return;
    state.ocio_config_id = SanitizeUtf8(config);
    state.input_space_name_a = SanitizeUtf8(TrackInputColorSpace(0).name);
    // Any one of these three signs is enough to name B's input space.
    const bool b_named = !state.video_path_b.empty() || !state.sequence_first_path_b.empty() || TrackBHasSource();
    if (b_named) state.input_space_name_b = SanitizeUtf8(TrackInputColorSpace(1).name);
    TakePendingOcioViewChange();
    const OcioViewChoice& view = EffectiveOcioView();
    state.ocio_display = SanitizeUtf8(view.display);
    state.ocio_view = SanitizeUtf8(view.view);
    state.ocio_look = SanitizeUtf8(view.look);
}

namespace {

// Track B's source as the message names it: its movie, else the first file of its sequence.
void FillTrackBSource(ViewportCapture& view) {
    // A path already in the view wins, and an empty track leaves both paths empty.
    if (!view.video_path_b.empty() || !view.sequence_first_path_b.empty() || !TrackBHasSource()) return;
    if (TrackMovies().movie_b.load()) view.video_path_b = TrackMovies().MoviePath(1);
    else
        view.sequence_first_path_b = TrackClipFiles(1).FirstPath();
}

}  // namespace

ViewportState CaptureViewportState(ViewportCapture view) {
    if (const AbCompareState* compare = LiveCompareState()) FillViewportAbFields(*compare, view);
    FillTrackBSource(view);
    ViewportState state(view);
    CaptureViewColourState(state);
    return state;
}
