#include "app/compare/track_b_keeping.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/shared_state/clip_facts.h"
#include "app/compare/compare_commands.h"
#include "app/shared_state/loop_step_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/row_switch.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "colour/grade_json.h"
#include "foundation/debug_log.h"
#include "model/ab_compare_values.h"
#include "platform/main_thread.h"
#include "playback/track_b/track_b_words.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_notice.h"

namespace {

// The grade's JSON form as the session file writes it.
GradeJsonCodec TrackBGradeCodec() {
    GradeJsonCodec codec;
    codec.write = [](const GradingParams& grade) { return GradeToJson(grade, false); };
    codec.read = [](const nlohmann::json& value) { return GradeFromJson(value); };
    return codec;
}

const MainLoopState*& WatchedLoop() {
    static const MainLoopState* state = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

}  // namespace

namespace {

// The wipe line comes back whatever became of the clip; the other switches go
// in after the clip, since putting a clip on B turns compare on.
void ApplyKeptWipe(MainLoopState& state, const TrackBState& kept) {
    state.wipe_position = ClampWipePosition(kept.wipe_position);
    state.wipe_angle = WrapDegrees(kept.wipe_angle);
}

// A clip's own setup leaves the pin alone: pinning is the user's choice for
// the run, not the clip's.
void ApplyKeptSwitches(MainLoopState& state, const TrackBState& kept, bool with_pin = true) {
    state.ab_compare_on = kept.ab_mode;
    state.ab_view = ViewWhenCompare(kept.ab_mode, kept.view);
    state.edit_target = kept.edit_target == 1 ? 1 : 0;
    if (with_pin) state.track_b_pinned = kept.pinned;
    MainViewerDrawState().grade_b = kept.grade;
    SetTrackChannelView(kept.grade.mask, 1);  // B's channel view comes back with its grade
}

// The step of a kept record: 0 nothing kept, 1 the file is there, 2 it is
// gone (named in a notice).
int KeptFileStep(const TrackBState& kept) {
    std::error_code error;
    const int step = TrackBRestoreStep(kept.path, !kept.path.empty() && std::filesystem::exists(kept.path, error));
    if (step == 2) ShowViewerNotice(TrackBNotRestoredText(kept.path));
    return step;
}

const char* WordOfStep(int step) { return step == 0 ? "none" : "missing"; }

// The last session's track B, or a clip's own (`own`): that one leaves the
// pin alone and brings its wipe back only with the clip, so a refused or
// missing file leaves the comparison as the row switch left it.
std::string TryKeptTrackB(MainLoopState& state, RAMCache& cache, const TrackBState& kept, bool own) {
    const int step = KeptFileStep(kept);
    if (step != 1) return WordOfStep(step);
    std::string reason;
    if (!LoadPathOnTrackB(state, cache, kept.path, reason)) {
        WriteWarningLog(
            (own ? "[A/B] the shot's own A/B is refused: " : "[Session] track B of the last session is refused: ") +
            reason);
        return "refused";
    }
    ApplyKeptSwitches(state, kept, !own);
    if (own) ApplyKeptWipe(state, kept);
    WriteInfoLog((own ? "[A/B] the shot's own A/B is back: " : "[Session] track B restored: ") + kept.path);
    return "restored";
}

}  // namespace

PendingTrackB& KeptTrackB() {
    static PendingTrackB kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

void TakeLastSessionTrackB(const nlohmann::json& last_session) {
    nlohmann::json object = nlohmann::json::object();
    if (last_session.is_object()) {
        const auto found = last_session.find("track_b");
        if (found != last_session.end()) object = *found;
    }
    PendingTrackB& kept = KeptTrackB();
    kept.state = TrackBState::FromJson(object, TrackBGradeCodec());
    kept.pending = true;
    kept.word = "pending";
}

void WatchLoopForTrackB(const MainLoopState* state) { WatchedLoop() = state; }

nlohmann::json TrackBToSave() {
    const PendingTrackB& kept = KeptTrackB();
    if (kept.pending) return kept.state.ToJson(TrackBGradeCodec());
    const MainLoopState* loop = WatchedLoop();
    return (loop != nullptr ? CaptureLiveTrackB(*loop) : TrackBState{}).ToJson(TrackBGradeCodec());
}

std::string& ShotOwnAbWord() {
    static std::string word = "none";
    DOVRANE_MAIN_THREAD_STATIC(word);
    return word;
}

void RestoreShotOwnAb(MainLoopState& state, RAMCache& cache) {
    RowSwitchState& switched = RowSwitch();
    if (!switched.restore_own_ab || KeptTrackB().pending || state.playlist_transitioning || state.switch_state != 0)
        return;
    switched.restore_own_ab = false;
    ShotOwnAbWord() = TryKeptTrackB(state, cache, switched.own_ab, true);
}

void RestorePendingTrackB(MainLoopState& state, RAMCache& cache) {
    PendingTrackB& kept = KeptTrackB();
    if (!kept.pending || state.playlist_transitioning || state.switch_state != 0) return;
    kept.word = TryKeptTrackB(state, cache, kept.state, false);
    ApplyKeptWipe(state, kept.state);
    kept.pending = false;
    WriteInfoLog("[Session] track B of the last session: " + kept.word);
}
