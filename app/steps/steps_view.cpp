/*
 * Runs the Steps view frame by frame: the stack and the line on screen become a plan, and the plan
 * becomes a track B request, compare switches and sound. StepsViewFrame collects finished loads,
 * enters or leaves the view with the view mode, then has ApplyPlan carry out the plan. A new path
 * goes out through the pending-drop lists, so B changes some frames later and the old look is held
 * until then. TheStepsView remembers both the borrowed settings and the last request. The searches
 * by name copy the playlist rows under their lock and release it before they lock the version
 * matrix.
 */
#include "app/steps/steps_view.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "app/shared_state/clip_facts.h"
#include "app/compare/compare_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_bar.h"
#include "app/steps/steps_grid.h"
#include "app/steps/steps_preload.h"
#include "app/steps/steps_send.h"
#include "app/compare/track_b_version_step.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "foundation/toasts.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/readers/image_sequence.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/frame_id.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/track_view_flags.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "settings/preference_store.h"
#include "versions/find_steps_by_name.h"
#include "versions/naming_rules.h"
#include "versions/version_matrix.h"
#include "versions/step_playlist_file.h"
#include "versions/steps_grid.h"
#include "versions/steps_load.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/view_mode.h"

namespace {

// Milliseconds on the steady clock, so a change of the system time can neither cut short nor
// stretch the one-second wait for track B.
double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Null for a step of -1 and for a line past the end of a shorter step, so callers may pass either
// unchecked. The pointer reaches into the stack and holds until that step's rows are replaced.
const StepsStack::Row* RowOfLine(const StepsStack& stack, int32_t step, int32_t line) {
    if (step < 0 || step >= static_cast<int32_t>(stack.steps.size()) || line < 0) return nullptr;
    const auto& rows = stack.steps[static_cast<std::size_t>(step)].rows;
    if (line >= static_cast<int32_t>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(line)];
}

// A mode other than Default counts as busy even with both lists empty, so a request being filled
// by someone else is not overwritten.
bool HandOverBusy(const MainLoopState& state) {
    const PendingDropLists& pending = state.drop.pending;
    return pending.pending || !pending.media_paths.empty() || !pending.playlist_paths.empty() ||
           pending.mode != DropMode::Default;
}

// False means the hand-over was busy and nothing changed, not even asked_path; callers try again
// on a later frame. On success the view counts as not ready until NoteTrackBStepSwitch says
// otherwise.
bool AskTrackBPath(MainLoopState& state, const std::string& path) {
    if (HandOverBusy(state)) return false;
    PendingDropLists& pending = state.drop.pending;
    pending.media_paths = {path};
    pending.mode = DropMode::LoadOnTrackB;
    pending.pending = true;
    StepsViewState& view = TheStepsView();
    view.asked_path = path;
    view.asked = true;
    view.ready = false;
    view.asked_at_ms = SteadyMs();
    // The frame number tells NoteTrackBStepSwitch whether the main loop has had a later frame in
    // which to take the request.
    view.asked_frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    return true;
}

// Reads what EnterStepsView saved, so it belongs after an entry and once track B is back to what
// it was or on its way there.
void PutBackSavedCompare(MainLoopState& state) {
    const StepsViewState& view = TheStepsView();
    state.ab_compare_on = view.compare_on;
    state.ab_view = view.compare_view;
    MainViewerViewSwitches().wipe_difference = view.difference;
    state.track_b_pinned = view.b_pinned;
    TimelineTracks().tracks[0].audio_on = view.sound_a;
    TimelineTracks().tracks[1].audio_on = view.sound_b;
}

// Which track is heard while the view owns the sound.
void HearTracks(bool a, bool b) {
    TimelineTracks().tracks[0].audio_on = a;
    TimelineTracks().tracks[1].audio_on = b;
}

// Everything borrowed is saved before the first write to it; saving the pin after the line that
// sets it would lose the user's choice.
void EnterStepsView(MainLoopState& state, PlaylistManager* playlist) {
    StepsViewState& view = TheStepsView();
    view.compare_on = state.ab_compare_on;
    view.compare_view = state.ab_view;
    view.difference = MainViewerViewSwitches().wipe_difference;
    view.b_path = TrackBPathNow();
    view.b_pinned = state.track_b_pinned;
    view.sound_a = TimelineTracks().tracks[0].audio_on;
    view.sound_b = TimelineTracks().tracks[1].audio_on;
    view.saved = true;
    state.track_b_pinned = true;
    // Track B's present clip counts as already asked for, so a first plan that wants the same path
    // does not load it again.
    view.asked_path = view.b_path;
    view.reasks = 0;
    // All bits set stands for "no change seen yet", so the next RefreshClockStep copies the
    // playlist into the clock step even if its count has not moved.
    view.seen_playlist_change = ~0ull;
    StepsStack& stack = TheStepsStack();
    // A negative clock means that no step stands for the playlist yet. An empty playlist adds
    // none, and the plan then stays inactive.
    if (stack.clock < 0 && playlist != nullptr && playlist->size() > 0) {
        std::string message;
        if (!stack.AddStep(StepFromPlaylistOnScreen(playlist), message)) StepsRefusal() = message;
    }
    // The view opens on the clock step. The index is written directly here, so the generation is
    // moved by hand to show that the stack changed.
    if (stack.clock >= 0 && stack.current != stack.clock) {
        stack.current = stack.clock;
        ++stack.generation;
    }
    view.look = kStepsLookStack;
    view.active = true;
    view.leaving = false;
    WriteInfoLog("[Steps] on: " + std::to_string(stack.steps.size()) + " step(s)");
}

// Gives track B back in one of three ways: change 0 when it still holds the saved path, 1 when
// that path must be loaded again, 2 when B was empty before and is cleared. With 1 the compare
// settings wait for FinishLeaving; with the others they go back here.
void LeaveStepsView(MainLoopState& state, RAMCache* cache) {
    StepsViewState& view = TheStepsView();
    int change = 0;
    if (view.saved) {
        const std::string now = TrackBPathNow();
        if (now != view.b_path) change = view.b_path.empty() ? 2 : 1;
    }
    if (change == 2 && cache != nullptr) {
        ClearTrackB(state, *cache);
        view.leaving = false;
    } else {
        view.leaving = change == 1;
        // A request refused because the hand-over is busy leaves asked_path empty, which
        // FinishLeaving reads as "still to be asked".
        if (change == 1 && !AskTrackBPath(state, view.b_path)) view.asked_path.clear();
    }
    if (!view.leaving) PutBackSavedCompare(state);
    view.asked = false;
    view.ready = true;
    view.active = false;
    CancelStepsPreload();
    DropStepsGrid();
    WriteInfoLog("[Steps] off");
}

// Called every frame outside the Steps view until the return is done. For example, a busy
// hand-over refuses the request on frame 1, frame 2 files it, and the first later frame with the
// lists empty puts the compare settings back. Restoring them sooner would put them ahead of the
// load they belong to.
void FinishLeaving(MainLoopState& state) {
    StepsViewState& view = TheStepsView();
    if (!view.leaving) return;
    if (view.asked_path.empty()) {
        AskTrackBPath(state, view.b_path);
        return;
    }
    if (HandOverBusy(state)) return;
    PutBackSavedCompare(state);
    view.leaving = false;
}

// A result carries the count of stack replacements from when it was asked for. If that no longer
// matches, the rows belong to a stack that is gone, so they are dropped with a message instead of
// being added to the new one.
void TakeStepsLoadResults() {
    for (StepsLoadResult& result : TakeFinishedStepsLoads()) {
        std::string text = result.message;
        if (text.empty() && result.token != stack_replace_count)
            text = "a playlist read for an earlier stack was dropped";
        if (text.empty()) {
            if (result.whole) {
                ReplaceStack(std::move(result.stack));
            } else {
                std::string message;
                if (!TheStepsStack().AddStep(std::move(result.step), message)) text = "Steps: " + message;
            }
            // The load went in although some rows were refused, so the reason is kept for display
            // without the log line and toast of a full refusal.
            if (text.empty() && !result.row_refusal.empty()) StepsRefusal() = result.row_refusal;
        }
        if (!text.empty()) RefuseSteps(text, "Steps: ");
        RequestMainLoopWake(2);
    }
}

void RefreshClockStep(PlaylistManager* playlist) {
    StepsViewState& view = TheStepsView();
    if (playlist == nullptr) return;
    // The count is read before the rows are copied: an edit landing in between makes the next
    // frame copy again instead of going unnoticed.
    const uint64_t change = static_cast<uint64_t>(playlist->change_count.load());
    if (change == view.seen_playlist_change) return;
    view.seen_playlist_change = change;
    StepsStack& stack = TheStepsStack();
    if (stack.clock < 0) return;
    // The whole row list is replaced, so row pointers taken from the clock step earlier are no
    // longer valid.
    stack.steps[static_cast<std::size_t>(stack.clock)].rows = RowsOfPlaylistOnScreen(playlist);
    stack.Touch();
}

// The look follows a compare view the user picked in the A/B controls.
void FollowCompareControls(const MainLoopState& state) {
    StepsViewState& view = TheStepsView();
    // Until B is ready the switches show a held look and not the planned one, so they are not read
    // as a choice by the user.
    if (!state.ab_compare_on || !view.ready) return;
    int32_t mode = 0;
    if (state.ab_view == 2) mode = 1;
    else if (state.ab_view == 1)
        mode = MainViewerViewSwitches().wipe_difference ? 3 : 2;
    // The mode ApplyPlan wrote last is no user choice. If it wrote 1 and the switches now read
    // view 1 without difference, the mode is 2 and the look becomes the wipe.
    if (mode == view.last_mode) return;
    view.look = mode == 2 ? kStepsLookWipe : mode == 3 ? kStepsLookDifference : kStepsLookStack;
}

// The path is copied under the rows' lock and the lock is released before the track source is
// read. A line outside the playlist gives an empty row path.
std::string TrackACacheKey(PlaylistManager* playlist, int32_t line) {
    std::string row_path;
    if (playlist != nullptr && line >= 0) {
        std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
        if (static_cast<uint64_t>(line) < playlist->size()) row_path = playlist->at(static_cast<uint64_t>(line)).path;
    }
    return CachePathOfTrackA(ReadTrackSource(0, &FilmThreads()), row_path);
}

// Track B's cache key now: its movie, else its sequence key, through the alias
// a playlist row of the same clip gives it.
std::string TrackBWatchKey(const RAMCache* cache) {
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    const std::string key = b.is_movie ? FrameID(b.movie_path, 0, 0).path : CachePathOfTrackB(b);
    if (cache != nullptr)
        if (const std::optional<std::string> alias = cache->AliasTarget(key); alias && !alias->empty()) return *alias;
    return key;
}

// Once an ask has been served (the hand-over took it a frame ago or more), the
// switch is filed with a watch for B's first frame; the view is ready when
// that frame is shown, or 1 s after the ask at the latest.
void NoteTrackBStepSwitch(const MainLoopState& state, const RAMCache* cache) {
    StepsViewState& view = TheStepsView();
    if (!view.asked) {
        // With no request open, readiness is a matter of time: a request made at 5000 ms makes the
        // view ready at 6000 ms even if no first frame was seen. If nothing waits for a first
        // frame, it is ready at once.
        view.ready =
            TrackBSwitchWaitsForFirstFrame() && view.asked_at_ms > 0.0 ? SteadyMs() - view.asked_at_ms >= 1000.0 : true;
        return;
    }
    // The request and this check can run in the same frame, so the frame number must have moved
    // on: a request of frame 120 is looked at from frame 121.
    if (HandOverBusy(state) || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() <= view.asked_frame)
        return;
    const StepsStack& stack = TheStepsStack();
    const bool valid = stack.current >= 0 && stack.current < static_cast<int32_t>(stack.steps.size());
    // The name is that of the current step, or empty when the index is out of range.
    BeginTrackBSwitchWatch(valid ? stack.steps[static_cast<std::size_t>(stack.current)].name : std::string(),
                           TrackBWatchKey(cache));
    view.asked = false;
    view.ready = false;
}

// Carries out a plan in a fixed order: request the path, settle readiness, then write the
// switches. A request made in this call clears ready, so the mode below is already held back in
// the same frame.
void ApplyPlan(MainLoopState& state, const StepsTrackBPlan& plan, const RAMCache* cache) {
    StepsViewState& view = TheStepsView();
    if (!plan.active) {
        // The switches are written just when something is left to turn off; the sound goes back to
        // track A either way.
        if (view.last_mode != 0 || state.ab_compare_on) {
            state.ab_compare_on = false;
            state.ab_view = 0;
            MainViewerViewSwitches().wipe_difference = false;
            view.last_mode = 0;
        }
        HearTracks(true, false);
        return;
    }
    // If the hand-over is busy, asked_path keeps its old value, so this branch is taken again next
    // frame and the request is not lost.
    if (!plan.path.empty() && plan.path != view.asked_path) {
        view.reasks = 0;
        AskTrackBPath(state, plan.path);
    } else if (!plan.path.empty() && !view.asked && !HandOverBusy(state) && view.reasks < 2 &&
               !IsPathOnTrackB(view.asked_path)) {
        // The request was taken but B holds another clip. reasks stops at 2, so a path that does
        // not load is not requested on every frame; a new path starts the count again.
        ++view.reasks;
        AskTrackBPath(state, view.asked_path);
    }
    NoteTrackBStepSwitch(state, cache);
    int32_t mode = plan.mode;
    // A mode that needs B's picture waits: going from 0 to 1, track A stays on screen until B is
    // ready. Mode 0 needs no picture from B and applies at once.
    if (mode != 0 && !view.ready) mode = view.last_mode;
    state.ab_compare_on = plan.has_b || mode != 0;
    // Plan mode 1 is compare view 2, and modes 2 and 3 share view 1, told apart by
    // wipe_difference. FollowCompareControls holds the reverse of this mapping, so the two must
    // change together.
    state.ab_view = mode == 0 ? 0 : mode == 1 ? 2 : 1;
    MainViewerViewSwitches().wipe_difference = mode == 3;
    view.last_mode = mode;
    HearTracks(plan.sound_a, plan.sound_b);
}

}  // namespace

// The mode stays 0 here. With a step to compare, ApplyPlan therefore keeps the compare on in view
// 0 and just moves the sound to track B.
StepsTrackBPlan StepsBPlanGrid(const StepsStack& stack, int32_t line) {
    StepsTrackBPlan plan;
    const StepComparisonCell reference = StepReferenceCell(stack, line);
    if (!reference.has_current_row) return plan;
    plan.active = true;
    if (reference.compared) {
        plan.step = reference.compare_row;
        plan.path = reference.path;
        plan.has_b = true;
        plan.sound_a = false;
        plan.sound_b = true;
    }
    return plan;
}

StepsTrackBPlan StepsBPlanStack(const StepsStack& stack, int32_t line, int32_t look) {
    StepsTrackBPlan plan;
    const int32_t count = static_cast<int32_t>(stack.steps.size());
    // Without a clock step or a valid current step the plan stays inactive, which makes ApplyPlan
    // turn the compare off.
    if (stack.clock < 0 || stack.current < 0 || stack.current >= count) return plan;
    plan.active = true;
    int32_t b = stack.current;
    // With the clock step itself current, B gets a neighbour: of 3 steps, clock 0 takes step 1 and
    // clock 2 takes step 1. A lone step gives -1, for which RowOfLine returns null, so no B is
    // planned.
    if (b == stack.clock) b = count < 2 ? -1 : (stack.clock == 0 ? 1 : stack.clock - 1);
    const StepsStack::Row* row = RowOfLine(stack, b, line);
    // Set when the step the user chose has no clip on this line. A neighbour that lacks one does
    // not count, as nobody picked it.
    plan.missing = stack.current != stack.clock && (row == nullptr || row->path.empty());
    if (b >= 0 && row != nullptr && !row->path.empty()) {
        plan.step = b;
        plan.path = row->path;
        plan.has_b = true;
    }
    const bool current_is_clock = stack.current == stack.clock;
    // The wipe or difference applies to the neighbour too; in the stack look the clock step shows
    // A alone. With clock 0 and current 2, the stack look gives mode 1, B alone.
    if (!plan.has_b) plan.mode = 0;
    else if (look == kStepsLookWipe)
        plan.mode = 2;
    else if (look == kStepsLookDifference)
        plan.mode = 3;
    else
        plan.mode = current_is_clock ? 0 : 1;
    // Track B is heard when it is shown alone; the wipe and the difference keep the sound of track
    // A.
    plan.sound_a = plan.mode != 1;
    plan.sound_b = plan.mode == 1;
    return plan;
}

void StepsKeyNextStep(int32_t by) {
    StepsStack& stack = TheStepsStack();
    const int32_t n = static_cast<int32_t>(stack.steps.size());
    if (n == 0) return;
    const int32_t c = stack.current;
    // Adding n before the remainder keeps a step back from going negative: of 4 steps, 0 with -1
    // gives 3, and 3 with +1 gives 0. This holds for by down to -n. An invalid current step starts
    // at 0.
    stack.SetCurrentStep(c < 0 || c >= n ? 0 : (c + by + n) % n);
}

// One row comes out for each playlist row, in the same order, because a line number is used as an
// index into both. Leaving a row out would shift the lines after it against the other steps.
std::vector<StepsStack::Row> RowsOfPlaylistOnScreen(PlaylistManager* playlist) {
    std::vector<StepsStack::Row> rows;
    if (playlist == nullptr) return rows;
    std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
    const uint64_t count = playlist->size();
    rows.reserve(static_cast<std::size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const PlaylistItem& item = playlist->at(i);
        StepsStack::Row row;
        row.path = item.path;
        row.name = item.display_name.empty() ? FileNameAfterSeparator(item.path, false) : item.display_name;
        // A negative duration is taken as 0 frames.
        row.frames = std::max(item.duration, 0);
        const bool movie = IsMoviePath(item.path);
        // A sequence takes its frame digits from the item when it has them and otherwise from the
        // path; a movie passes none.
        const std::string digits = movie                             ? std::string()
                                   : !item.frame_number_text.empty() ? item.frame_number_text
                                                                     : FrameNumberTextOfPath(item.path);
        row.first_frame = FirstFrameNumberOfClip(item.start_frame, movie, digits, Preferences().default_start_number);
        rows.push_back(std::move(row));
    }
    return rows;
}

StepsStack::Step StepFromPlaylistOnScreen(PlaylistManager* playlist) {
    StepsStack::Step step;
    step.source = "current";
    step.rows = RowsOfPlaylistOnScreen(playlist);
    step.name = StepNamedByRows(step.rows, TheStepRules().synonyms);
    if (step.name.empty()) step.name = "Current";
    return step;
}

// The comparison goes through the frame keys at frame 0, so two spellings that give the same key
// count as one clip.
bool IsPathOnTrackB(const std::string& path) {
    if (path.empty()) return false;
    const std::string now = TrackBPathNow();
    return !now.empty() && FrameID(path, 0, 0) == FrameID(now, 0, 0);
}

std::string TrackBPathNow() {
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    if (b.is_movie) return b.movie_path;
    return b.first_file;
}

void RefuseSteps(const std::string& text, const std::string& toast_prefix) {
    // The prefix goes into the toast alone; the kept refusal and the log line carry the bare text.
    StepsRefusal() = text;
    WriteWarningLog("[Steps] " + text);
    PushToast(toast_prefix + text, ToastColour{1.0f, 1.0f, 1.0f, 1.0f});
}

void StepsViewFrame(MainLoopState& state, PlaylistManager* playlist, RAMCache* cache) {
    DrawStepsToast();
    // Loads and probes are collected before the mode check, so those finishing while another view
    // is shown are still taken in.
    TakeStepsLoadResults();
    TakeStepsProbeResults();
    StepsViewState& view = TheStepsView();
    if (ViewMode() != kViewSteps) {
        if (view.active) LeaveStepsView(state, cache);
        FinishLeaving(state);
        return;
    }
    if (!view.active) EnterStepsView(state, playlist);
    RefreshClockStep(playlist);
    // Must come before ApplyPlan, which rewrites the compare switches and would wipe out a choice
    // the user has just made.
    FollowCompareControls(state);
    const int32_t line = CurrentRowOnScreen();
    const int32_t rows = playlist != nullptr ? static_cast<int32_t>(playlist->size()) : 0;
    const bool grid = view.display == 1;
    if (grid) {
        StartStepsProbe(line);
        if (line + 1 < rows) StartStepsProbe(line + 1);
        DrawStepsGrid(state, playlist, line);
    }
    StepsBarFrame(line, rows, playlist);
    // The plan is made after the bar has run, so it reads the stack as the bar left it.
    const StepsTrackBPlan plan =
        grid ? StepsBPlanGrid(TheStepsStack(), line) : StepsBPlanStack(TheStepsStack(), line, view.look);
    ApplyPlan(state, plan, cache);
    if (!plan.active) CancelStepsPreload();
    else if (cache != nullptr)
        PreloadNextStepsLine(*cache, line, rows, TrackACacheKey(playlist, line));
}

namespace {

// Moves with any change of the rows: their set and order, or a field of one.
int64_t PlaylistChanges(const PlaylistManager* playlist) {
    return playlist->generation.load() + static_cast<int64_t>(PlaylistUnsavedChanges().change_count);
}

// The row keys with the stamp of what they were read from.
std::vector<RowNamingKeys> RowNamingSnapshot(PlaylistManager* playlist, FindByNameStamp& stamp) {
    std::vector<RowNamingKeys> keys;
    if (playlist == nullptr) return keys;
    const uint64_t matrix_generation = VersionMatrixGeneration().load();
    std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
    for (uint64_t i = 0; i < playlist->size(); ++i) {
        const PlaylistItem& item = playlist->at(i);
        keys.push_back({item.path, item.x_tracking->shot_name, item.x_tracking->task,
                        item.x_tracking->version_id.empty() ? item.version_label : item.x_tracking->version_id});
    }
    // The stamp is taken while the rows are still locked, so it describes the same rows as the
    // keys.
    stamp = CurrentFindByNameStamp(PlaylistChanges(playlist), matrix_generation);
    return keys;
}

}  // namespace

bool FindStepsByName(PlaylistManager* playlist, std::string& message) {
    FindByNameStamp stamp;
    const std::vector<RowNamingKeys> keys = RowNamingSnapshot(playlist, stamp);
    const std::vector<StepsStack::Row> rows = RowsOfPlaylistOnScreen(playlist);
    FoundStepsResult result;
    {
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        // The matrix may have changed since the snapshot, so its generation is read again under
        // its own lock; the stamp then fits the matrix that is searched.
        stamp.matrix_generation = VersionMatrixGeneration().load();
        result = FindStepsByNameIn(TheVersionMatrix(), keys, rows, TheStepRules(), stamp);
    }
    if (!result.ok) {
        message = result.message;
        return false;
    }
    // Counted before the stack is moved away on the next line.
    const std::size_t count = result.stack.steps.size();
    ReplaceStack(std::move(result.stack));
    std::string line = "[Steps] found by name: " + std::to_string(count) + " steps";
    if (result.left_out > 0) line += ", " + std::to_string(result.left_out) + " more left out";
    WriteInfoLog(line);
    return true;
}

std::string StepsOfRowAnswer(PlaylistManager* playlist, const StepsRowReader& read_row) {
    using nlohmann::json;
    FindByNameStamp stamp;
    const std::vector<RowNamingKeys> keys = RowNamingSnapshot(playlist, stamp);
    int32_t row = -1;
    // The reader is given the number of rows and either sets the row or returns a reason, which
    // becomes the answer before the matrix is locked.
    if (std::string refusal = read_row(static_cast<int32_t>(keys.size()), row); !refusal.empty())
        return CommandRefusal("steps-of", refusal);
    RowStepChoice choice;
    {
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        stamp.matrix_generation = VersionMatrixGeneration().load();
        const FindByNameIndex index = BuildFindByNameIndex(TheVersionMatrix(), keys, stamp);
        // The choice is filled under the matrix lock, and the JSON is built from it after the lock
        // is released.
        choice = FoundStepsOfRow(TheVersionMatrix(), index, keys, row, TheStepRules());
    }
    json steps = json::array();
    for (const FoundStepGroup& group : choice.steps) {
        json versions = json::array();
        for (const FoundStepCandidate& c : group.versions)
            versions.push_back({{"department", c.department},
                                {"name", c.name},
                                {"number", c.number},
                                {"path", c.path},
                                {"available", c.available},
                                {"board_active", c.board_active},
                                {"playlist_row", c.playlist_row}});
        steps.push_back({{"name", group.name}, {"versions", versions}, {"default_version", group.default_version}});
    }
    return CommandOk("steps-of", {{"row", row},
                                  {"sequence", choice.sequence},
                                  {"shot", choice.shot},
                                  {"builds", FoundGroupsBuilds()},
                                  {"steps", steps},
                                  {"found", choice.found},
                                  {"hidden", choice.hidden},
                                  {"current_step", choice.current_step}});
}
