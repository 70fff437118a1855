/*
 * Carries grade changes through one tick. TakeLookOfSegment lets the view segment under the
 * playhead load into the live viewer state, puts the channel masks back and snapshots track A into
 * the GradeMirror. MirrorGradeEditToTrackB later hands that same GradeMirror on with A's current
 * grade, so what changed in between can reach track B. The order matters: without a fresh snapshot
 * there is nothing right to compare with.
 */
#include "app/colour_panel/grade_mirror_step.h"

#include "app/clip_switch/row_switch.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/view_segments.h"
#include "app/picture_colour/shown_picture_space.h"
#include "app/shared_state/session/session_state.h"
#include "colour/grade_mirror.h"
#include "playback/playlist_rows/playlist_access.h"
#include "session/session_participants.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

// Outside a session the local seat drives; inside one, the participants and the local sender id
// decide.
bool SeatDrives(const SessionState& session) {
    return !session.session_active || LocalSeatDrives(true, session.participants, session.local.sender_id);
}

// "Tracks A+B" needs something on B: without it the controls edit A alone.
void KeepGradingTargetLegal(MainLoopState& state, bool track_b_has_source) {
    if (!track_b_has_source) state.edit_both_tracks = false;
}

}  // namespace

void GuessSettledClipSpace(const MainLoopState& state, const ClipFacts& facts, ShownPictureSpaceState& shown_space) {
    const bool settled = !state.playlist_transitioning && state.switch_state == 0 && !state.awaiting_first_picture;
    FollowShownPictureSpace(shown_space, RowSwitch().generation, settled, facts.key_path_a);
}

void TakeLookOfSegment(MainLoopState& state, const ClipFacts& facts, ViewSegmentList& view_segments,
                       GradeMirror& mirror, bool pilot_look_shown) {
    // No load while a pilot's look is shown, a switch or transition runs, the first picture is
    // awaited or no row is on screen.
    const bool may_load = !pilot_look_shown && state.switch_state == 0 && !state.awaiting_first_picture &&
                          !state.playlist_transitioning && CurrentRowOnScreen() >= 0;
    ViewerDrawState& viewer = MainViewerDrawState();
    LoadSegmentOfFrame(view_segments, state.current_frame, may_load, viewer.grade_a, state.view);
    // Grades copied in this tick (a clip's look, a pilot's, a kept track B)
    // carry their own masks; the channel buttons decide what is shown.
    StoreChannelMasks(ChannelChoices().channel_a, ChannelChoices().channel_b, viewer);
    KeepGradingTargetLegal(state, !facts.key_path_b.empty());
    // Taken last, so the segment's grade and the masks are already in it and don't pass for edits
    // at the frame end.
    SnapshotTrackAGrade(mirror, viewer.grade_a);
}

void MirrorGradeEditToTrackB(const MainLoopState& state, const ClipFacts& clip, const SessionState& session,
                             GradeMirror& mirror) {
    GradeMirrorFacts facts;
    facts.target = GradingTargetOf(state.edit_target, state.edit_both_tracks);
    facts.seat_drives = SeatDrives(session);
    facts.track_b_has_source = !clip.key_path_b.empty();
    ViewerDrawState& viewer = MainViewerDrawState();
    MirrorGradeToTrackB(mirror, facts, viewer.grade_a, viewer.grade_b);
}
