/*
 * Moves track B one place along and keeps a record of its last switch for the status report. A
 * step first offers itself to the running Compare Selection; only when that does not take it does
 * B's neighbour on the Version Board get loaded, or requested from the pipeline. The record, the
 * flag that one exists and the first-frame watch are shared statics. BeginTrackBSwitchWatch arms
 * the watch, NoteTrackBFrameShown ends it and writes the time into the record, and a step by
 * StepTrackB disarms it.
 */
#include "app/compare/track_b_version_step.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/compare/compare_commands.h"
#include "app/compare/compare_selection.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "versions/pipeline_version_request.h"
#include "versions/shot_versions.h"

namespace {

TrackBSwitch& LastStep() {
    static TrackBSwitch step;
    DOVRANE_MAIN_THREAD_STATIC(step);
    return step;
}

// Tells a filed step from the default record, so the report can give null before the first one;
// nothing here sets it back to false.
bool& Stepped() {
    static bool stepped = false;
    DOVRANE_MAIN_THREAD_STATIC(stepped);
    return stepped;
}

struct FirstFrameWatch {
    bool waiting = false;
    std::string key;
    std::chrono::steady_clock::time_point start;
};

FirstFrameWatch& Watch() {
    static FirstFrameWatch watch;
    DOVRANE_MAIN_THREAD_STATIC(watch);
    return watch;
}

// B's frame at the playhead is ready in the cache under `key` (or the clip it
// is an alias of).
bool FrameCachedAt(const RAMCache& cache, const std::string& key, int32_t frame) {
    if (key.empty() || frame < 0) return false;
    std::string path = FrameID(key).path;
    // A clip cached as an alias has its frames under the target's path, so the lookup moves there
    // first.
    if (const std::optional<std::string> alias = cache.AliasTarget(path)) path = *alias;
    const FrameDataPtr picture = cache.Get(FrameID(path, frame, 0));
    return picture && IsUsableFrame(*picture);
}

// B's frame count after a load: its frame list, or for a movie the count of
// the playlist row that plays the same file (the decoder learns it later).
int32_t TrackBFrameCount(const std::string& path) {
    const SharedFileList files = TrackClipFiles(1).Get();
    if (files && !files->empty()) return static_cast<int32_t>(files->size());
    const int32_t row = PlaylistRowOfPath(path);
    // 0 means the length is unknown, and StepTrackB then skips its second cache lookup.
    if (row < 0) return 0;
    return std::max(Playlist().CopyItemAt(static_cast<uint64_t>(row)).duration, 0);
}

TrackBVersionStep Refused(std::string reason) {
    TrackBVersionStep answer;
    answer.reason = std::move(reason);
    return answer;
}

// B's versions on the Version Board and the one a step by `direction` goes
// to, or why there is none.
struct VersionTarget {
    ShotVersionList list;
    int32_t target = -1;
    std::string refusal;
};

// An empty refusal promises that `target` is a valid index into the list's versions; StepTrackB
// indexes the labels, paths and ids with it on that promise.
VersionTarget VersionTargetOf(int32_t direction) {
    VersionTarget version;
    const std::string clip = TrackBSourcePath();
    if (clip.empty()) {
        version.refusal = "track B is empty";
        return version;
    }
    version.list = CollectOnScreenShotVersions(clip);
    const ShotVersionList& list = version.list;
    if (list.versions.empty()) {
        version.refusal = "track B's clip is not on the Version Board";
        return version;
    }
    const bool next = direction > 0;
    version.target = next ? list.next : list.previous;
    const std::string current = list.current_label.empty() ? std::string("B's clip") : list.current_label;
    if (version.target < 0 || version.target >= static_cast<int32_t>(list.versions.size()))
        version.refusal = (next ? "no version after " : "no version before ") + current;
    return version;
}

}  // namespace

// Makes the same checks in the same order as StepTrackB but moves nothing, so menus can ask it
// freely.
std::string TrackBStepRefusal(const MainLoopState& state, int32_t direction) {
    if (!state.ab_compare_on) return "A/B mode is off";
    if (CompareSelectionStepsB()) return "";  // it wraps: always a step
    return VersionTargetOf(direction).refusal;
}

TrackBVersionStep StepTrackB(MainLoopState& state, RAMCache& cache, int32_t direction,
                             const std::function<void(const std::string& line)>& send_event) {
    if (!state.ab_compare_on) return Refused("A/B mode is off");
    // While a Compare Selection runs, B moves along its shots instead of its versions.
    const SelectionStep selection = StepCompareSelection(state, cache, direction);
    // A step that was taken but failed ends here: falling through would move B to another version
    // while the selection is running.
    if (selection.taken) {
        if (!selection.ok) return Refused(selection.refusal);
        TrackBVersionStep answer;
        answer.ok = true;
        answer.step.from = selection.from;
        answer.step.version = selection.to;
        answer.step.direction = direction > 0 ? "next" : "prev";
        answer.path = TrackBSourcePath();
        LastStep() = answer.step;
        // A watch still waiting from an earlier switch would otherwise write its milliseconds into
        // this new record.
        Watch().waiting = false;
        Stepped() = true;
        return answer;
    }
    const VersionTarget version = VersionTargetOf(direction);
    if (!version.refusal.empty()) return Refused(version.refusal);
    const ShotVersionList& list = version.list;
    const int32_t target = version.target;
    const bool next = direction > 0;

    const size_t at = static_cast<size_t>(target);
    TrackBVersionStep answer;
    answer.step.from = list.current_label;
    answer.step.version = list.labels[at];
    answer.step.direction = next ? "next" : "prev";
    // Without a version id there is nothing to ask the pipeline for, so such a version goes down
    // the file path even when it is not marked available.
    const bool local = list.available[at] || list.version_ids[at].empty();
    if (!local) {
        // A request leaves B on its present clip, yet the step still counts as ok: the record's
        // `version` and `requested` both name the version asked for.
        if (!RequestVersionsFromPipeline(list.version_ids[at], 1, SteadyNowSeconds(), send_event))
            return Refused(list.labels[at] + " is not on this computer");
        answer.step.requested = list.labels[at];
    } else {
        const std::string& path = list.paths[at];
        // Looked up before the load, so that frames the load itself might bring in do not count as
        // cached before.
        const bool cached_before = FrameCachedAt(cache, path, state.current_frame);
        std::string reason;
        if (!LoadPathOnTrackB(state, cache, path, reason))
            return Refused("This format is not supported in this build.");
        const int32_t count = TrackBFrameCount(path);
        // A shorter version is checked at its last frame: with the playhead at 120 and 100 frames,
        // frame 99.
        const int32_t frame = count > 0 ? std::clamp(state.current_frame, 0, count - 1) : state.current_frame;
        // The second lookup uses B's own cache key and the clamped frame, which finds a picture
        // the first one misses when the key differs or the playhead is past the end.
        answer.step.preloaded =
            cached_before || (count > 0 && FrameCachedAt(cache, TrackBCacheKey(TrackMovies().MoviePath(1)), frame));
        WriteInfoLog("[A/B] track B: " + answer.step.from + " -> " + answer.step.version +
                     (answer.step.preloaded ? " (pre-loaded)" : "") + ": " + path);
    }
    answer.ok = true;
    // Read back from what B holds now rather than from the target, so after a pipeline request it
    // still names the clip on screen.
    answer.path = CollectOnScreenShotVersions(TrackBSourcePath()).clip_path;
    LastStep() = answer.step;
    Watch().waiting = false;
    Stepped() = true;
    return answer;
}

// The clock starts in this call, so it belongs right at the switch. A second call replaces a watch
// still waiting, and `from` stays empty in the record.
void BeginTrackBSwitchWatch(const std::string& to, const std::string& watched_key) {
    TrackBSwitch step;
    step.version = to;
    step.direction = "step";
    LastStep() = step;
    Stepped() = true;
    Watch() = {true, watched_key, std::chrono::steady_clock::now()};
}

bool TrackBSwitchWaitsForFirstFrame() { return Watch().waiting; }

void NoteTrackBFrameShown(const std::string& key) {
    FirstFrameWatch& watch = Watch();
    // Frames of another key, such as late ones of the clip before, leave the clock running; the
    // first match disarms the watch, so later frames cannot overwrite the time.
    if (!watch.waiting || key != watch.key) return;
    watch.waiting = false;
    LastStep().ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - watch.start).count();
}

void WriteTrackBVersionStatus(nlohmann::json& track_b) {
    const std::string clip = TrackBSourcePath();
    const ShotVersionList list = clip.empty() ? ShotVersionList{} : CollectOnScreenShotVersions(clip);
    // Out-of-range indexes become null, which covers the ends of the version list and an empty
    // track B, whose list has no labels.
    const auto name_at = [&list](int32_t index) -> nlohmann::json {
        if (index < 0 || index >= static_cast<int32_t>(list.labels.size())) return nullptr;
        return list.labels[static_cast<size_t>(index)];
    };
    track_b["version"] = list.current_label;
    track_b["versions"] = list.labels;
    track_b["version_prev"] = name_at(list.previous);
    track_b["version_next"] = name_at(list.next);
    if (!Stepped()) {
        track_b["last_version_step"] = nullptr;
        return;
    }
    const TrackBSwitch& step = LastStep();
    // A time below zero means no first frame was measured and is reported as null; steps made by
    // StepTrackB stay that way, since they arm no watch.
    track_b["last_version_step"] = {
        {"from", step.from},           {"version", step.version},
        {"direction", step.direction}, {"preloaded", step.preloaded},
        {"requested", step.requested}, {"ms", step.ms >= 0.0 ? nlohmann::json(step.ms) : nlohmann::json(nullptr)}};
}
