#pragma once
// Stepping track B to the previous or next version of its shot on the
// Version Board ("cycle-b"): a version on this computer is loaded on B, one
// only the pipeline has is asked of it. The last step is kept for the
// automation's "track_b" report. Main thread.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/main_loop_state.h"

class RAMCache;

// The last switch of B by a version step.
struct TrackBSwitch {
    std::string from;        // the version B showed before
    std::string version;     // the version B shows now, or the one asked of the pipeline
    std::string direction;   // "next" or "prev"
    bool preloaded = false;  // B's frame at the playhead was in the RAM cache already
    std::string requested;   // the version asked of the pipeline; "" when a file was loaded
    double ms = -1.0;        // from the switch to B's first frame of it; -1 unknown
};

struct TrackBVersionStep {
    bool ok = false;
    std::string reason;  // why not, in the user's words
    TrackBSwitch step;
    std::string path;  // B's clip after the step
};

// Steps B by `direction` (+1 next, -1 previous). Refusals: "A/B mode is
// off", "track B is empty", "track B's clip is not on the Version Board",
// "no version after " / "no version before " + the version (or "B's
// clip"), "This format is not supported in this build." and the version's
// name + " is not on this computer". `send_event` takes the pipeline request's
// event line. A refusal leaves B as it was.
TrackBVersionStep StepTrackB(MainLoopState& state, RAMCache& cache, int32_t direction,
                             const std::function<void(const std::string& line)>& send_event);

// Why StepTrackB by `direction` would be refused now, "" when it would step
// (or ask the pipeline); the menus grey the step out with it.
std::string TrackBStepRefusal(const MainLoopState& state, int32_t direction);

// A switch of B made by the Steps view: filed as the last step ("step", to
// the step's name) with a first-frame watch on B's cache key; the watch
// ends, filing the milliseconds, when track B shows a frame of that key.
void BeginTrackBSwitchWatch(const std::string& to, const std::string& watched_key);
bool TrackBSwitchWaitsForFirstFrame();
// From the picture upload, each time track B shows a frame of `key`.
void NoteTrackBFrameShown(const std::string& key);

// B's place on the Version Board for the "track_b" report: "version",
// "versions" (the names), "version_prev" and "version_next" (names or null)
// and "last_version_step" (null until a step).
void WriteTrackBVersionStatus(nlohmann::json& track_b);
