#include "app/colour_panel/grade_mirror_step.h"

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/view_segments.h"
#include "playback/playlist_access.h"
#include "session/session_participants.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

bool SeatDrives(const PlayerLoop& loop) {
    const SessionState& session = loop.session;
    return !session.session_active || LocalSeatDrives(true, session.participants, session.local.sender_id);
}

// "Tracks A+B" needs something on B: without it the controls edit A alone.
void KeepGradingTargetLegal(MainLoopState& state, bool track_b_has_source) {
    if (!track_b_has_source) state.edit_both_tracks = false;
}

}  // namespace

void GuessSettledClipSpace(PlayerLoop& loop) {
    const MainLoopState& state = loop.state;
    const bool settled = !state.playlist_transitioning && state.switch_state == 0 && !state.awaiting_first_picture;
    FollowShownPictureSpace(loop.shown_space, RowSwitch().generation, settled, loop.facts.key_path_a);
}

void TakeLookOfSegment(PlayerLoop& loop, bool pilot_look_shown) {
    MainLoopState& state = loop.state;
    const bool may_load = !pilot_look_shown && state.switch_state == 0 && !state.awaiting_first_picture &&
                          !state.playlist_transitioning && CurrentRowOnScreen() >= 0;
    ViewerDrawState& viewer = MainViewerDrawState();
    LoadSegmentOfFrame(loop.view_segments, state.current_frame, may_load, viewer.grade_a, state.view);
    // Grades copied in this tick (a clip's look, a pilot's, a kept track B)
    // carry their own masks; the channel buttons decide what is shown.
    StoreChannelMasks(ChannelChoices().channel_a, ChannelChoices().channel_b, viewer);
    KeepGradingTargetLegal(state, !loop.facts.key_path_b.empty());
    SnapshotTrackAGrade(loop.grade_mirror, viewer.grade_a);
}

void MirrorGradeEditToTrackB(PlayerLoop& loop) {
    GradeMirrorFacts facts;
    facts.target = GradingTargetOf(loop.state.edit_target, loop.state.edit_both_tracks);
    facts.seat_drives = SeatDrives(loop);
    facts.track_b_has_source = !loop.facts.key_path_b.empty();
    ViewerDrawState& viewer = MainViewerDrawState();
    MirrorGradeToTrackB(loop.grade_mirror, facts, viewer.grade_a, viewer.grade_b);
}
