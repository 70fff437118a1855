#pragma once
// Bringing the last session back: the rows, their state, the open row, the
// playhead, track B and the framing guides, from the `last_session` object the
// settings load kept.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "settings/last_session_restore_hooks.h"

// The row to open (-1: none) and the frame to show.
struct LastSessionRestoreResult {
    int32_t row = -1;
    int32_t playhead = 0;
};

// Rebuilds the playlist from the kept last-session object through the
// installed hooks (main thread, playlist empty). Withdraws the resume offer.
// The caller opens the result's row when it is not negative and shows its
// playhead. An entry whose values do not read leaves its row at its defaults
// (logged) and the restore goes on with the next one.
LastSessionRestoreResult RestoreLastSession();
LastSessionRestoreResult RestoreLastSession(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks);

// Hands the last session's track B to the pending track B state and sets the
// playlist's framing guides from it.
void ApplyLastSessionViewState();
void ApplyLastSessionViewState(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks);

// Rows whose clip probe waits until the first picture of the opened row is on
// screen, front first. Main thread only; the main loop takes them one by one.
std::deque<std::string>& DeferredProbeList();

// The frame-rate choice of a restored row whose probe is pending, by media
// path, so the choice can be given back when the probe ends. Main thread only.
struct RestoredFrameRate {
    int32_t target_fps_idx = 1;
    float custom_fps = 24.0f;
};
std::unordered_map<std::string, RestoredFrameRate>& RestoredFrameRates();
