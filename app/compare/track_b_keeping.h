#pragma once
// Track B between runs: the last session's "track_b" waits as the pending
// state once the session is restored, the main loop puts it on track B as
// soon as no clip switch is under way, and every settings save writes track
// B whole (the pending state while it waits, else the live one). Main thread.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/track_b_state.h"

struct MainLoopState;
class RAMCache;

// The last session's track B, kept until the main loop has tried it.
struct PendingTrackB {
    TrackBState state;
    bool pending = false;
    // "none" at start, "pending", then "restored", "refused" or "missing".
    std::string word = "none";
};

PendingTrackB& KeptTrackB();

// Reads the last-session object's "track_b" (through its clamps; defaults
// when absent) as the pending state.
void TakeLastSessionTrackB(const nlohmann::json& last_session);

// The loop whose compare and track B a save captures; null: none yet.
void WatchLoopForTrackB(const MainLoopState* state);

// "track_b" as a save writes it.
nlohmann::json TrackBToSave();

// Each tick: once no switch is running, the pending state goes onto track B
// with its compare switches, wipe, view, edit target, pin and grade.
void RestorePendingTrackB(MainLoopState& state, RAMCache& cache);

// Coming back to a clip that had its own comparison: once the row switch is
// over, and never before the last session's track B was tried, the clip's
// kept track B goes back on with its compare switches, view, edit target,
// grade and wipe (not the pin). Its outcome word as above.
void RestoreShotOwnAb(MainLoopState& state, RAMCache& cache);
std::string& ShotOwnAbWord();
