/*
 * Copies the live compare, wipe, channel and picture size settings into one facts record and hands
 * it to SyncDrawStateFromFacts, along with the black texture and the main viewer's draw state.
 * Nothing is kept here between calls, so each call reflects the settings of that moment.
 */
#include "app/viewport_picture/viewer_state_sync.h"

#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/timeline/track_view_flags.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_draw_sync.h"

void SyncViewerDrawState(const MainLoopState& state, const DisplayedFramesState& shown) {
    ViewerSyncFacts facts;
    facts.ab_compare_on = state.ab_compare_on;
    facts.ab_view = state.ab_view;
    facts.wipe_position = state.wipe_position;
    facts.wipe_angle = state.wipe_angle;
    facts.track_b_shown = TimelineTracks().tracks[1].video_visible;
    // The texture keeps B's last picture after B is cleared: it is B's
    // picture only while B holds a clip.
    const bool picture_b = shown.has_picture_b && TrackBHasSource();
    // B's texture and both its sizes below hang on the same test and go to 0 together, so a
    // cleared B never leaves an old size beside a missing texture.
    facts.texture_b = picture_b ? shown.track_b.texture : 0;
    facts.channel_a = ChannelChoices().channel_a;
    facts.channel_b = ChannelChoices().channel_b;
    facts.width_a = shown.shown_width_a;
    facts.height_a = shown.shown_height_a;
    facts.width_b = picture_b ? shown.shown_width_b : 0;
    facts.height_b = picture_b ? shown.shown_height_b : 0;
    SyncDrawStateFromFacts(facts, BlackTexture(), MainViewerDrawState());
}
