/*
 * Turns the loaded OpenColorIO configuration, the view in force and the clips on screen into the
 * shader program the viewer draws with, or leaves the built-in colours in place while there is
 * none. PumpOcioViewRequests takes finished configuration loads, compiles at most one built view,
 * then works out which view is wanted now and installs its program once it is ready. What lasts
 * between calls sits in one ViewPipeline on the main thread. Two counts, the configuration's
 * generation and the view's, tell when a kept answer is stale, so a change that moves neither of
 * them is not seen by the cached view.
 */
#include "app/picture_colour/ocio_view_pump.h"

#include <chrono>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <GLFW/glfw3.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/clip_facts.h"
#include "app/picture_colour/clip_colour_facts.h"
#include "app/picture_colour/ocio_menu_lists.h"
#include "app/picture_colour/ocio_pilot_follow.h"
#include "app/shared_state/main_loop_state.h"
#include "colour/clip_input_space.h"
#include "colour/ocio_config_choice.h"
#include "colour/track_input_space_choice.h"
#include "colour/ocio_config_loader.h"
#include "colour/ocio_context_vars.h"
#include "colour/ocio_error_text.h"
#include "colour/ocio_status_text.h"
#include "colour/ocio_twins.h"
#include "colour/ocio_view_builder.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "viewer/ocio_viewer_program.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_program.h"
#include "foundation/json_text.h"

namespace {

// Entries still waiting for their build and failed ones count too. A seventeenth entry makes
// EvictOldest drop the one used longest ago.
constexpr std::size_t kMostCachedViews = 16;

// Fallbacks to the built-in colours, each with its word in "status" and its notice.
enum FallbackKind { kNoFallback = 0, kNoDisplayView = 1, kViewFailed = 4 };

// The word goes out as "off" in OcioStateJsonText; the text serves the notice, the status line and
// "off_reason".
struct FallbackTexts {
    const char* word;
    const char* text;
};

FallbackTexts FallbackOf(int kind) {
    if (kind == kNoDisplayView) return {"no_view", "the OCIO config has no display and view: built-in colors"};
    if (kind == kViewFailed) return {"failed", "OCIO could not build the view for this clip: built-in colors"};
    return {"", ""};
}

// Made when a view is queued, and found again by its key. With no program and `failed` false it is
// still being built or compiled. A failed entry stays in the map on purpose: RequestOcioViewBuild
// skips a key it already has, so a broken view is not built again at each tick, only after its
// entry was evicted or the configuration changed.
struct ViewEntry {
    bool failed = false;
    std::string error;
    std::shared_ptr<OcioGpuProgram> program;
    ColorTwinPtr twin_a;
    ColorTwinPtr twin_b;
    uint64_t use_sequence = 0;
    std::string output_key;  // the config, view and look it was asked under
};

// What the last request was made from.
struct LastInputs {
    // The starting values are meant to differ from real ones: the view count begins at 1, so 0
    // never matches it, and a fresh LastInputs makes the next update ask for its view again.
    uint64_t config_generation = ~uint64_t{0};
    uint64_t view_generation = 0;
    int32_t row = -2;
    std::string row_path;
    int32_t builtin_a = -1;
    bool b_compared = false;
    std::string path_b;
    int32_t builtin_b = -1;
    // What each track's input space is settled from.
    std::optional<ClipColourFacts> facts_a;
    std::optional<ClipColourFacts> facts_b;
    std::string pilot_a;
    std::string pilot_b;
};

struct ViewPipeline {
    uint64_t view_generation = 1;  // moves with every change of the requested view
    bool view_change_pending = false;
    uint64_t seen_config_generation = 0;
    std::unordered_map<std::string, ViewEntry> entries;
    std::vector<OcioViewState> built;  // waiting to be compiled
    // Weak, so this map keeps no program alive: a program lasts as long as a view entry or the
    // viewer holds it.
    std::unordered_map<std::string, std::weak_ptr<OcioGpuProgram>> programs_by_id;
    uint64_t request_sequence = 0;
    // The key of the view wanted on screen. Empty means none is asked for, and makes the next
    // update ask again even if no input moved.
    std::string active_key;
    int fallback = kNoFallback;
    std::string fallback_detail;
    LastInputs last;
    InputSpaceStatus input_space_a;
    InputSpaceStatus input_space_b;
    // The view of the row on screen, kept until playback stops to request its neighbours' views.
    int32_t prefetch_row = -1;
    OcioViewSpec prefetch_spec;
    double last_change = 0.0;
    // The effective view and join space, kept against the generations they were made for.
    OcioViewChoice effective;
    // First the configuration's generation, then the view's. The view's starts at 1, so the 0 here
    // cannot pass for an answer already made.
    uint64_t effective_made_for[2] = {~uint64_t{0}, 0};
    GradeJoinSpace join;
    uint64_t join_made_for = ~uint64_t{0};
    // The outputs (display, view, look) whose build has come back once: a view
    // switched back to is taken from its entry, so no second answer comes.
    std::unordered_set<std::string> answered_output_keys;
};

ViewPipeline& Pipeline() {
    static ViewPipeline pipeline;
    DOVRANE_MAIN_THREAD_STATIC(pipeline);
    return pipeline;
}

void ShowNoticeIfAny(const std::string& notice) {
    if (!notice.empty()) ShowViewerNotice(notice);
}

const GradeJoinSpace& CurrentGradeJoinSpace() {
    ViewPipeline& p = Pipeline();
    const OcioConfigState& state = TheOcioConfigState();
    // The join space depends on the listing alone, so the configuration's generation is enough to
    // tell whether it is stale; a change of view does not touch it.
    if (p.join_made_for != state.generation) {
        p.join = state.loaded ? FindGradeJoinSpace(state.listing) : GradeJoinSpace{};
        p.join_made_for = state.generation;
    }
    return p.join;
}

void SetFallbackNotice(int kind, const std::string& detail) {
    ViewPipeline& p = Pipeline();
    // UpdateOcioViewRequest calls this on each run, so an unchanged state must end here; otherwise
    // the same notice would come up again and the loop would be woken without end. A new detail
    // for the same kind is shown as a new notice.
    if (p.fallback == kind && p.fallback_detail == detail) return;
    p.fallback = kind;
    p.fallback_detail = detail;
    RequestMainLoopWake(WakeReason::Other);
    if (kind == kNoFallback) return;
    ShowViewerNoticeAbout(NoticeSubject::kColourView,
                          std::string(FallbackOf(kind).text) + (detail.empty() ? "" : " (" + detail + ")"));
    FlushDebugLog();
}

void DropInstalledProgram() { MainViewerDrawState().ocio_program.reset(); }

// ---- Configuration loads -----------------------------------------------------------

void TakeConfigResults(int32_t playhead) {
    OcioConfigState& state = TheOcioConfigState();
    const std::vector<OcioConfigLoadResult> results = TheOcioConfigLoader().TakeFinished();
    for (const OcioConfigLoadResult& result : results) {
        for (const std::string& line : result.log_lines) WriteInfoLog("[OCIO] " + line);
        // Copied before the result is applied, so that the settings are written only when a
        // successful load left another choice than before. A failed load never overwrites the
        // stored preference here.
        const OcioConfigChoice chosen_before = state.chosen;
        const int outcome = ApplyOcioConfigResult(state, result);
        if (outcome == 0) {
            WriteWarningLog("[OCIO] request " + std::to_string(result.request_id) +
                            " ended after a newer choice: dropped");
            continue;
        }
        const std::string text = OcioConfigResultText(state, outcome);
        if (outcome == 1 && result.request_id == state.startup_request_id) WriteInfoLog("[OCIO] " + text);
        else
            ShowViewerNoticeAbout(NoticeSubject::kColourConfig, text);
        if (outcome == 1 && !(state.chosen == chosen_before)) {
            Preferences().ocio_config = state.chosen;
            SaveSessionConfig(playhead);
        }
    }
    // An outcome reaches the log at once: a script waiting on it may find the player idle.
    if (!results.empty()) FlushDebugLog();
}

// ---- The clip's input space ------------------------------------------------------

InputSpaceStatus StatusOf(const OcioConfigState& state, const std::optional<ClipColourFacts>& facts) {
    // Without a row there are no facts, and the status stays empty.
    return facts ? ResolveClipInputStatus(state.listing, state.handle, *facts) : InputSpaceStatus{};
}

// The pilot's input space of the track while this seat takes it, else `own`;
// a pilot's name this configuration lacks is named and `own` stays.
InputSpaceStatus PilotStatusOr(const OcioConfigState& state, const std::string& pilot, int32_t builtin,
                               InputSpaceStatus own) {
    if (pilot.empty()) return own;
    // A name is looked up in this seat's own listing. When it is missing, `own` keeps its resolved
    // space and only gains the unknown name, so the picture goes on with the space settled here.
    const int32_t index = FindConfigColorSpace(state.listing, pilot);
    if (index < 0) {
        own.unknown_name = pilot;
        return own;
    }
    InputSpaceStatus status;
    FillResolvedInputSpace(state.listing, builtin, index, InputSpaceSource::Session, status);
    return status;
}

// ---- Requests ----------------------------------------------------------------------

OcioViewSpec MakeOcioViewSpec() {
    // Fills only what does not depend on a clip. UpdateOcioViewRequest adds the spaces and context
    // variables of tracks A and B; UpdateOcioTwins uses the spec as it is.
    OcioViewSpec spec;
    spec.config_generation = TheOcioConfigState().generation;
    const GradeJoinSpace& join = CurrentGradeJoinSpace();
    spec.join_space = join.name;
    spec.join_aces2065 = join.aces2065;
    const OcioViewChoice& view = EffectiveOcioView();
    spec.display = view.display;
    spec.view = view.view;
    spec.look = view.look;
    return spec;
}

// The part of a view request every clip shares: the config, the join space and the view.
std::string OutputKeyOf(const OcioViewSpec& spec) {
    // The separator after each part keeps neighbouring names apart: display "ab" with view "c" and
    // display "a" with view "bc" would otherwise give the same key.
    std::string key;
    for (const std::string& part :
         {std::to_string(spec.config_generation), spec.join_space, spec.display, spec.view, spec.look, spec.cube_path})
        key += part + '\x1f';
    return key + (spec.join_aces2065 ? "1" : "0");
}

void EvictOldest(ViewPipeline& p, const std::string& keep) {
    // Drops the least recently used entries until the limit holds. The view wanted on screen and
    // the one just asked for are passed over, whatever their age.
    while (p.entries.size() > kMostCachedViews) {
        auto victim = p.entries.end();
        for (auto it = p.entries.begin(); it != p.entries.end(); ++it) {
            if (it->first == p.active_key || it->first == keep) continue;
            if (victim == p.entries.end() || it->second.use_sequence < victim->second.use_sequence) victim = it;
        }
        if (victim == p.entries.end()) return;
        // An evicted view must leave the queue and the compile list as well, or work would be done
        // for an entry that is gone. The entry itself is erased last, because both steps before it
        // read the key through the iterator. A result that still arrives later finds no entry in
        // TakeBuiltViews and is dropped.
        TheOcioViewBuilder().RemoveQueued(victim->first);
        std::erase_if(p.built, [&](const OcioViewState& s) { return s.key == victim->first; });
        p.entries.erase(victim);
    }
}

void RequestOcioViewBuild(const OcioViewSpec& spec, const std::string& key, bool front) {
    ViewPipeline& p = Pipeline();
    // A known key is not queued twice, whether it is waiting, ready or failed.
    if (p.entries.count(key) != 0) return;
    ViewEntry& entry = p.entries[key];
    entry.use_sequence = ++p.request_sequence;
    entry.output_key = OutputKeyOf(spec);
    TheOcioViewBuilder().Queue(TheOcioConfigState().handle, spec, front);
    // The new key is handed over so that it cannot be its own victim.
    EvictOldest(p, key);
}

// The views of the rows around the one on screen, behind it in the queue, so
// stepping from clip to clip finds them built.
void PrefetchNeighbourViews(const OcioConfigState& state, int32_t row, const OcioViewSpec& spec) {
    // Nearest rows first, the next one before the previous: from row 5 the order is 6, 4, 7, 3. At
    // row 0 the steps back fall outside the list and only rows 1 and 2 are asked for.
    for (const int32_t step : {1, -1, 2, -2}) {
        const int32_t neighbour = row + step;
        if (neighbour < 0 || static_cast<uint64_t>(neighbour) >= Playlist().size()) continue;
        const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(neighbour));
        OcioViewSpec copy = spec;
        // The copied spec still carries the B side of the picture on screen; a neighbour is asked
        // for with track A alone.
        copy.b_compared = false;
        copy.b = {};
        ClipColourFacts clip{item.input_space_name, item.input_space_name_for, item.color_space_user_set,
                             item.grading->input_space, item.path};
        AddPictureColourFacts(clip);
        copy.a.space = ResolveClipInputSpace(state.listing, state.handle, clip);
        // Errors in a neighbour's context variables are not collected; they are logged when that
        // row itself comes on screen.
        copy.a.vars = OcioContextVarsOfItem(item, nullptr);
        RequestOcioViewBuild(copy, copy.Key(), false);
    }
}

void ResetForNewConfig(ViewPipeline& p, uint64_t generation) {
    // Entries, programs and built views belong to the configuration they were made from, so they
    // all go together. Resetting `last` and the active key makes the next request start from
    // nothing. A build already under way may still come back; it carries the old generation and
    // TakeBuiltViews refuses it.
    TheOcioViewBuilder().ClearQueue();
    p.entries.clear();
    p.programs_by_id.clear();
    p.built.clear();
    p.answered_output_keys.clear();
    p.active_key.clear();
    p.prefetch_row = -1;
    p.last = LastInputs{};
    DropInstalledProgram();
    p.seen_config_generation = generation;
}

void UpdateOcioViewRequest(const MainLoopState& loop_state, const ClipFacts& facts) {
    // Works in three steps: gathers what the picture depends on, asks for a new view if any of it
    // moved, then looks up the wanted entry and installs its program or takes the old one away.
    // The last step runs even when nothing moved, because that is how a program compiled since the
    // last call reaches the viewer.
    ViewPipeline& p = Pipeline();
    const OcioConfigState& state = TheOcioConfigState();
    if (state.generation != p.seen_config_generation) ResetForNewConfig(p, state.generation);
    if (!state.loaded) {
        // With the built-in colours in use, having no view is the normal state, so an older
        // fallback is cleared.
        SetFallbackNotice(kNoFallback, "");
        return;
    }
    if (EffectiveOcioView().display.empty()) {
        DropInstalledProgram();
        // The emptied key makes the view be asked for again as soon as a display is in force.
        p.active_key.clear();
        SetFallbackNotice(kNoDisplayView, "");
        return;
    }
    LastInputs now;
    now.config_generation = state.generation;
    now.view_generation = p.view_generation;
    now.row = CurrentRowOnScreen();
    now.row_path = CurrentRowMediaPath();
    now.builtin_a = MainViewerDrawState().grade_a.input_space;
    now.b_compared = MainViewerDrawState().ab_compare == 1;
    if (now.b_compared) {
        // B's kept choice, its file rules and its row are about the file, not the cache key.
        now.path_b = MediaPathOfTrackBKey(facts.key_path_b);
        now.builtin_b = MainViewerDrawState().grade_b.input_space;
    }
    now.facts_a = RowColourFacts(now.row, now.row_path, now.builtin_a);
    now.pilot_a = PilotInputSpaceInForce(0);
    if (now.b_compared) {
        now.facts_b = TrackBColourFacts(now.path_b, now.builtin_b);
        now.pilot_b = PilotInputSpaceInForce(1);
    }
    const bool clip_changed = now.row != p.last.row || now.row_path != p.last.row_path;
    const bool config_moved = now.config_generation != p.last.config_generation;
    // A new view generation may be the pilot's input spaces taken or given back.
    const bool view_moved = now.view_generation != p.last.view_generation;
    // A choice made anywhere (the panel, the menu, a script, the clip's own
    // tag) shows in the facts, so every setter is followed.
    const bool a_space_moved =
        config_moved || view_moved || now.facts_a != p.last.facts_a || now.pilot_a != p.last.pilot_a;
    // The last test covers the comparison being switched on: B's space was not followed while it
    // was off, so it has to be settled now.
    const bool b_space_moved = now.b_compared && (config_moved || view_moved || now.facts_b != p.last.facts_b ||
                                                  now.pilot_b != p.last.pilot_b || !p.last.b_compared);
    const bool b_changed =
        now.b_compared != p.last.b_compared || now.path_b != p.last.path_b || now.builtin_b != p.last.builtin_b;
    const bool changed = clip_changed || b_changed || config_moved || view_moved || now.builtin_a != p.last.builtin_a ||
                         a_space_moved || b_space_moved;
    // An empty key forces a request although the inputs are the same, as after a time without a
    // display.
    if (changed || p.active_key.empty()) {
        // Only the track whose inputs moved is settled again; the other keeps its status from
        // before. B's is worked out only while it is compared.
        if (a_space_moved || clip_changed || now.builtin_a != p.last.builtin_a)
            p.input_space_a = PilotStatusOr(state, now.pilot_a, now.builtin_a, StatusOf(state, now.facts_a));
        if (b_space_moved || (now.b_compared && b_changed))
            p.input_space_b = PilotStatusOr(state, now.pilot_b, now.builtin_b, StatusOf(state, now.facts_b));
        // Stored only now, since the comparisons above and the two statuses still needed the
        // previous inputs.
        p.last = now;
        OcioViewSpec spec = MakeOcioViewSpec();
        spec.a.space = p.input_space_a.name;
        if (now.row >= 0 && static_cast<uint64_t>(now.row) < Playlist().size()) {
            std::string error;
            spec.a.vars = OcioContextVarsOfItem(Playlist().CopyItemAt(static_cast<uint64_t>(now.row)), &error);
            if (!error.empty()) WriteErrorLog("[OCIO] " + error);
        }
        spec.b_compared = now.b_compared;
        if (now.b_compared) {
            spec.b.space = p.input_space_b.name;
            // Track B has no row of its own, so its context variables come from the first row with
            // the same path: if rows 2 and 7 hold that file, row 2 decides. With no such row they
            // stay empty.
            for (uint64_t i = 0; i < Playlist().size(); ++i) {
                if (Playlist().CopyItemAt(i).path != now.path_b) continue;
                spec.b.vars = OcioContextVarsOfItem(Playlist().CopyItemAt(i), nullptr);
                break;
            }
        }
        const std::string key = spec.Key();
        // Set before the request, because EvictOldest reads the active key to know which entry to
        // spare.
        p.active_key = key;
        RequestOcioViewBuild(spec, key, true);
        if (clip_changed) {
            // Starts the half second that BuildOcioViewProgram waits before it compiles views that
            // are not on screen.
            p.last_change = glfwGetTime();
            if (now.row >= 0) {
                p.prefetch_row = now.row;
                p.prefetch_spec = spec;
            }
        }
    }
    // Only the latest row is remembered. Playing through rows 3, 4 and 5 and stopping there asks
    // for the neighbours of row 5 alone, once, and the mark is then cleared.
    if (p.prefetch_row >= 0 && !loop_state.playing) {
        PrefetchNeighbourViews(state, p.prefetch_row, p.prefetch_spec);
        p.prefetch_row = -1;
    }
    const auto found = p.entries.find(p.active_key);
    // Without an entry there is nothing to wait for; the emptied key makes the next call ask
    // again.
    if (found == p.entries.end()) {
        p.active_key.clear();
        return;
    }
    ViewEntry& entry = found->second;
    // Renewed on each call, so the view on screen counts as the most recently used when another
    // one takes its place.
    entry.use_sequence = ++p.request_sequence;
    if (entry.program && entry.program->IsReady()) {
        // Tested so that the log line is written once for each program put on screen, not at each
        // tick.
        if (MainViewerDrawState().ocio_program != entry.program) {
            MainViewerDrawState().ocio_program = entry.program;
            WriteInfoLog("[OCIO] viewer shows " + OcioViewChoiceText(EffectiveOcioView()) +
                         (p.input_space_a.name.empty() ? std::string() : " from " + p.input_space_a.name));
        }
    } else {
        // While the wanted view is being built or after it failed, the earlier program must go: it
        // was made for other inputs and would give this picture the wrong colours.
        DropInstalledProgram();
    }
    // A view still being built has not failed, so it shows no fallback; OcioViewDrawing tells that
    // state apart by the missing program.
    SetFallbackNotice(entry.failed ? kViewFailed : kNoFallback, entry.error);
}

// ---- Compiling ----------------------------------------------------------------------

void FailEntry(ViewEntry& entry, const std::string& error, const std::string& logged) {
    // `error` is what the interface and the state report show, while `logged` may be a fuller text
    // for the log.
    entry.failed = true;
    entry.error = error;
    entry.program.reset();
    WriteWarningLog("[OCIO] the view could not be built: " + logged);
}

void TakeBuiltViews(ViewPipeline& p) {
    const uint64_t generation = TheOcioConfigState().generation;
    for (OcioViewState& result : TheOcioViewBuilder().TakeResults()) {
        const auto found = p.entries.find(result.key);
        // The entry may have been evicted while its build ran, or the result may come from an
        // earlier configuration; either way nobody waits for it.
        if (found == p.entries.end() || result.config_generation != generation) continue;
        if (!result.ok) {
            FailEntry(found->second, result.error,
                      RedactPathsInText(result.raw_error.empty() ? result.error : result.raw_error));
            continue;
        }
        // The twins are kept as soon as the build succeeds, before any shader is compiled. They
        // and the output key are taken first because the result is moved away at the end.
        found->second.twin_a = result.twin_a;
        found->second.twin_b = result.twin_b;
        // Reached by successful builds only, so a view whose builds have all failed gives the
        // thumbnails no twin base.
        p.answered_output_keys.insert(found->second.output_key);
        p.built.push_back(std::move(result));
    }
}

// A build stuck on a file that never answers is failed at its limit; the
// loop wakes then to notice it.
void WatchStuckBuild() {
    const auto now = std::chrono::steady_clock::now();
    // The extra 0.05 s puts the wake just after the limit, so the next check finds it passed: with
    // 2 s left the redraw is asked for in 2.05 s.
    if (const auto deadline = TheOcioViewBuilder().CheckStuck(now))
        RequestRedrawAt(glfwGetTime() + std::chrono::duration<double>(*deadline - now).count() + 0.05);
}

void CompileView(ViewPipeline& p, const OcioViewState& pick, ViewEntry& entry) {
    // Views with different keys can end in the same program. A live one is shared instead of
    // compiled again; a stale record is erased and replaced below.
    const auto reused = p.programs_by_id.find(pick.program_id);
    if (reused != p.programs_by_id.end()) {
        if (std::shared_ptr<OcioGpuProgram> program = reused->second.lock(); program && program->IsReady()) {
            entry.program = program;
            return;
        }
        p.programs_by_id.erase(reused);
    }
    // Empty text means that the shader could not be composed, so the samplers are checked only
    // when there is some.
    std::string error;
    const std::string text = ComposeOcioShader(ViewerShaderSources().fragment, pick.stages, error);
    std::vector<OcioLutBinding> bindings;
    if (!text.empty()) {
        std::vector<std::string> samplers;
        for (const OcioLutData& lut : pick.luts) samplers.push_back(lut.sampler);
        bindings = CheckOcioLutSamplers(samplers, CardTextureUnits(), error);
    }
    // Each LUT needs its own binding. A shorter list means the check refused the samplers, and
    // drawing with some of the LUTs missing would give wrong colours.
    if (text.empty() || bindings.size() != pick.luts.size()) {
        FailEntry(entry, error, error);
        return;
    }
    // The initialiser of a function's static runs once, so this line is logged a single time
    // however many views are compiled.
    static const bool said_where = [] {
        // The driver's own compile threads are not used: a view compiles in one turn of the loop.
        WriteInfoLog("[OCIO] viewport programs compile on the render thread");
        return true;
    }();
    (void)said_where;
    std::shared_ptr<OcioGpuProgram> program =
        MakeOcioGpuProgram(ViewerShaderSources().vertex, text, pick.luts, bindings, WarningLogSink());
    if (!program->IsReady()) {
        entry.failed = true;
        entry.error = program->error;
        return;
    }
    entry.program = program;
    // Records whose program is gone are swept whenever a new one is added, which keeps the map
    // from growing as clips and views change.
    std::erase_if(p.programs_by_id, [](const auto& pair) { return pair.second.expired(); });
    p.programs_by_id[pick.program_id] = program;
    WriteInfoLog("[OCIO] view program built in " + std::to_string(std::llround(pick.build_ms)) + " ms, " +
                 std::to_string(pick.luts.size()) + " LUT(s)");
}

void BuildOcioViewProgram(const MainLoopState& loop_state) {
    ViewPipeline& p = Pipeline();
    // Finished builds are taken before the check for stuck ones and before the early returns, so
    // results are collected even on calls that compile nothing.
    TakeBuiltViews(p);
    WatchStuckBuild();
    // Pushes the half second on while playing, so it counts from the moment playback stops.
    if (loop_state.playing) p.last_change = glfwGetTime();
    if (p.built.empty()) return;
    // The view on screen goes first and does not wait. Otherwise the oldest waiting one is taken.
    auto pick =
        std::find_if(p.built.begin(), p.built.end(), [&](const OcioViewState& s) { return s.key == p.active_key; });
    const bool on_screen = pick != p.built.end();
    if (!on_screen) pick = p.built.begin();
    // Views not on screen wait until playback has been still for half a second.
    if (!on_screen && (loop_state.playing || glfwGetTime() - p.last_change < 0.5)) {
        // With the last change at 10.0 s and the time now 10.3 s, nothing is compiled and a redraw
        // is asked for at 10.5 s.
        RequestRedrawAt(p.last_change + 0.5);
        return;
    }
    // Moved out before the erase, which ends the iterator's life. Only this one view is compiled
    // in this call; if more are waiting, the loop is woken for another turn, so a row of compiles
    // does not hold up the picture in one piece.
    const OcioViewState taken = std::move(*pick);
    p.built.erase(pick);
    if (!p.built.empty()) RequestMainLoopWake(WakeReason::Other);
    const auto found = p.entries.find(taken.key);
    if (found != p.entries.end()) CompileView(p, taken, found->second);
}

// The twins for pictures the viewer does not draw follow the view in force,
// once a build of that view has come back: a view whose files never answer
// (a FIFO, a dead mount) is given up on its own worker, while a twin built
// from it would hang a thumbnail worker and the close that joins it.
void UpdateOcioTwins() {
    static std::string last_base;
    DOVRANE_MAIN_THREAD_STATIC(last_base);
    const OcioConfigState& state = TheOcioConfigState();
    const ViewPipeline& p = Pipeline();
    // This spec names no clip: its output key is the part that every clip's view shares, so one
    // successful build for any clip is enough to allow the twins.
    const OcioViewSpec spec = MakeOcioViewSpec();
    const std::string output = OutputKeyOf(spec);
    const bool wanted = state.loaded && !spec.display.empty() && p.answered_output_keys.count(output) != 0;
    // The view generation is part of the text, so a marked view change renews the base even when
    // the names are the same. An empty text stands for no base, which is also how `last_base`
    // starts, so nothing is set until a base is wanted.
    const std::string base = wanted ? output + std::to_string(p.view_generation) : std::string();
    if (base == last_base) return;
    last_base = base;
    SetOcioTwinBase(wanted ? std::make_shared<const OcioTwinBase>(OcioTwinBase{state.handle, state.listing, spec})
                           : nullptr);
}

}  // namespace

void ApplyOcioView(const OcioViewChoice& choice, int32_t playhead) {
    // Compared with the stored preference, not with the view in force, which can be the pilot's or
    // a corrected one.
    if (choice == Preferences().ocio_view) return;
    Preferences().ocio_view = choice;
    // Moved at once, without the pending mark, so the log line and later readers in this tick
    // already see the new view.
    ++Pipeline().view_generation;
    WriteInfoLog("[OCIO] view: " + OcioViewChoiceText(choice));
    SaveSessionConfig(playhead);
    FlushDebugLog();  // a script waiting on the change may find the player idle
}

// ---- Public ----------------------------------------------------------------------------

void RequestOcioConfigChoice(const OcioConfigChoice& choice) {
    // Text returned by the request is shown as a notice; an empty one shows nothing.
    ShowNoticeIfAny(RequestOcioConfig(TheOcioConfigState(), TheOcioConfigLoader(), choice));
}

void InstallOcioPreferenceEffects() {
    // Starts from the effects already installed, so that setting this one keeps the others.
    PreferenceEffects effects = CurrentPreferenceEffects();
    effects.request_ocio_config = [](const OcioConfigChoice& choice) {
        OcioConfigState& state = TheOcioConfigState();
        state.chosen = choice;
        RequestOcioConfigChoice(choice);
        // A good load at start-up is only logged; a failed one is shown.
        state.startup_request_id = state.pending_request_id;
    };
    SetPreferenceEffects(std::move(effects));
}

void ChooseBuiltinColours(int32_t playhead) {
    OcioConfigState& state = TheOcioConfigState();
    // Read before UseBuiltinColors changes the state. When no configuration was loaded, loading or
    // chosen, the choice changes nothing, so there is no notice and no save.
    const bool announce = state.loaded || state.pending_request_id != 0 || !state.chosen.Empty();
    UseBuiltinColors(state);
    if (!announce) return;
    Preferences().ocio_config = {};
    ShowViewerNoticeAbout(NoticeSubject::kColourConfig, "Built-in colors: no OCIO config");
    SaveSessionConfig(playhead);
}

void AskOcioConfigFile() {
    DialogRequest request{
        DialogKind::OpenFile, "Load OCIO Config", {{"OCIO Configs", "*.ocio *.ocioz"}, {"All Files", "*"}}};
    StartDialogOffRenderThread("Load OCIO Config", MakeDialogWork(std::move(request)), [](const DialogPaths& paths) {
        // A dialog that ends without a path leaves the configuration as it is.
        if (!paths.empty()) RequestOcioConfigChoice(OcioFileChoice(paths.front()));
    });
}

void PickOcioView(int32_t index, int32_t playhead) {
    // The index counts in the same filtered list that OcioMenuFactsNow gives the menu, not in the
    // raw listing. It is checked again because the configuration may have changed since the menu
    // was drawn. The look in force is kept with the new view.
    const auto pairs = MenuViewPairs(TheOcioConfigState().listing);
    if (index < 0 || static_cast<std::size_t>(index) >= pairs.size()) return;
    ApplyOcioView({pairs[static_cast<std::size_t>(index)].first, pairs[static_cast<std::size_t>(index)].second,
                   EffectiveOcioView().look},
                  playhead);
}

void PickOcioLook(int32_t index, int32_t playhead) {
    const auto looks = MenuLooks(TheOcioConfigState().listing);
    OcioViewChoice choice = EffectiveOcioView();
    // An index outside the list, such as -1, clears the look, which gives the view its own looks
    // back.
    choice.look = index >= 0 && static_cast<std::size_t>(index) < looks.size() ? looks[static_cast<std::size_t>(index)]
                                                                               : std::string();
    ApplyOcioView(choice, playhead);
}

const OcioViewChoice& EffectiveOcioView() {
    ViewPipeline& p = Pipeline();
    const OcioConfigState& state = TheOcioConfigState();
    // Worked out again only when one of the two counts moved. A change of the pilot's view is
    // therefore seen only after MarkOcioViewChangePending and the next TakePendingOcioViewChange.
    // The returned reference points at the kept value, which changes in place, so a caller that
    // needs the old view must copy it.
    if (p.effective_made_for[0] != state.generation || p.effective_made_for[1] != p.view_generation) {
        const OcioViewChoice* pilot = PilotOcioViewInForce();
        p.effective = state.loaded ? ValidOcioViewChoice(state.listing, pilot ? *pilot : Preferences().ocio_view)
                                   : OcioViewChoice{};
        p.effective_made_for[0] = state.generation;
        p.effective_made_for[1] = p.view_generation;
    }
    return p.effective;
}

std::string OcioStatusLine() {
    const std::string text = OcioConfigStatusText(TheOcioConfigState());
    if (!TheOcioConfigState().loaded) return text;
    // A fallback takes the place of the view's name, since that view is not what the picture
    // shows.
    const int fallback = Pipeline().fallback;
    return text + " -- OCIO view: " +
           (fallback != kNoFallback ? std::string(FallbackOf(fallback).text) : OcioViewChoiceText(EffectiveOcioView()));
}

OcioMenuFacts OcioMenuFactsNow() {
    const OcioConfigState& state = TheOcioConfigState();
    OcioMenuFacts facts;
    facts.loaded = state.loaded;
    facts.pending = state.pending_request_id != 0;
    facts.status = OcioStatusLine();
    facts.following = FollowingPilotOcio();
    // The status line and the pending flag are already filled, so the menu can still tell about a
    // load or an error; the lists stay empty and both indexes -1.
    if (!state.loaded) return facts;
    facts.views = MenuViewPairs(state.listing);
    facts.looks = MenuLooks(state.listing);
    const OcioViewChoice& view = EffectiveOcioView();
    // A view in force whose name the filter left out matches no pair, and the index stays -1.
    for (std::size_t i = 0; i < facts.views.size(); ++i)
        if (facts.views[i].first == view.display && facts.views[i].second == view.view)
            facts.view_in_force = static_cast<int32_t>(i);
    for (std::size_t i = 0; i < facts.looks.size(); ++i)
        if (facts.looks[i] == view.look) facts.look_in_force = static_cast<int32_t>(i);
    return facts;
}

void MarkOcioViewChangePending() {
    // Only a mark: several changes before the next pump move the view generation once. The wake
    // makes sure an idle loop comes round to take it.
    Pipeline().view_change_pending = true;
    RequestMainLoopWake(WakeReason::Other);
}

void TakePendingOcioViewChange() {
    ViewPipeline& p = Pipeline();
    if (!p.view_change_pending) return;
    p.view_change_pending = false;
    ++p.view_generation;
}

void PumpOcioViewRequests(const MainLoopState& loop_state, const ClipFacts& facts) {
    // Loads come first, then the marked change, so that the steps below see the newest
    // configuration and view together.
    TakeConfigResults(loop_state.current_frame);
    TakePendingOcioViewChange();
    const ViewPipeline& p = Pipeline();
    // With no configuration the work is skipped, but not before what the last one left behind is
    // cleared: its key, program, entries, fallback or an unseen generation each bring one more
    // pass, and that pass also withdraws the twin base.
    if (TheOcioConfigState().loaded || !p.active_key.empty() || MainViewerDrawState().ocio_program ||
        p.fallback != kNoFallback || !p.entries.empty() ||
        TheOcioConfigState().generation != p.seen_config_generation) {
        // Compiling comes before the request step, which can then install a program finished in
        // this same call. The twins come last because they depend on the builds taken here.
        BuildOcioViewProgram(loop_state);
        UpdateOcioViewRequest(loop_state, facts);
        UpdateOcioTwins();
    }
}

ColorTwinPtr ScreenOcioTwin() {
    const ViewPipeline& p = Pipeline();
    // Without a program the viewer draws the built-in colours, and a twin would not match the
    // picture.
    if (!MainViewerDrawState().ocio_program) return nullptr;
    const auto found = p.entries.find(p.active_key);
    return found == p.entries.end() || found->second.failed ? nullptr : found->second.twin_a;
}

std::string OcioStateJsonText() {
    // A running load is reported before a loaded configuration. While one replaces another,
    // "state" says "loading", "config" still names the one in use and "loading" names the one on
    // its way.
    const OcioConfigState& state = TheOcioConfigState();
    const ViewPipeline& p = Pipeline();
    const bool loaded = state.loaded;
    const OcioViewChoice& view = EffectiveOcioView();
    nlohmann::json ocio = {
        {"state", state.pending_request_id != 0 ? "loading"
                  : loaded                      ? "loaded"
                  : !state.error.empty()        ? "error"
                                                : "builtin"},
        {"config", loaded ? OcioConfigLabel(state.loaded_choice) : ""},
        {"loading", state.pending_request_id != 0 ? OcioConfigLabel(state.pending) : ""},
        {"name", loaded ? state.listing.name : ""},
        {"color_spaces", state.listing.colour_spaces.size()},
        {"displays", state.listing.displays.size()},
        {"views", state.listing.ViewCount()},
        {"looks", state.listing.looks.size()},
        {"default_display", state.listing.default_display},
        {"default_view", state.listing.default_view},
        {"error", state.error},
        {"display", view.display},
        {"view", view.view},
        {"look", view.look},
        {"drawing", OcioViewDrawing()},
        {"off", FallbackOf(p.fallback).word},
        {"off_reason", FallbackOf(p.fallback).text},
        {"view_error", p.fallback_detail},
        {"following_driver", PilotOcioViewInForce() != nullptr},
        {"input_space_a", p.input_space_a.name},
        {"input_space_b", p.input_space_b.name},
        {"thumbnail_twins", OcioTwinsAvailable()},
    };
    return JsonText(ocio);
}

bool OcioViewDrawing() {
    // All three are needed: a view still being built has no fallback but no program either.
    return TheOcioConfigState().loaded && Pipeline().fallback == kNoFallback &&
           MainViewerDrawState().ocio_program != nullptr;
}

const InputSpaceStatus& TrackInputColorSpace(int32_t track) {
    // Returned by reference when there is nothing to tell, so it has to outlive the call.
    static const InputSpaceStatus kNone;
    if (!TheOcioConfigState().loaded || track < 0 || track > 1) return kNone;
    return track == 1 ? Pipeline().input_space_b : Pipeline().input_space_a;
}

InputSpaceStatus TrackInputColorSpaceAsShown(int32_t track) {
    InputSpaceStatus status = TrackInputColorSpace(track);
    // Worked on a copy, so the kept status is not touched. The flag is only ever raised here, and
    // only for a space that was resolved to a name.
    if (OcioViewDrawing() && !status.name.empty()) status.shown = true;
    return status;
}

std::string OcioConfigIdInUse() {
    const OcioConfigState& state = TheOcioConfigState();
    return state.loaded ? state.listing.cache_id : std::string();
}
