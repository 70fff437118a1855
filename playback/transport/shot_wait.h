#pragma once
// Shot wait: in playlist playback, a shot whose frames did not all reach the
// cache is played again before the playlist moves on, while the passes
// improve.
#include <cstdint>
#include <string>

// Decisions at a shot's end in playlist playback.
inline constexpr int32_t kShotEndAdvance = 0;
inline constexpr int32_t kShotEndLoop = 1;
inline constexpr int32_t kShotEndAdvanceStalled = 2;

// One per process; every shot the playlist switches to starts a fresh pass
// record, while the last end and the two counters run on for the process.
struct ShotWait {
    int32_t missed_this_pass = 0;
    int32_t missed_last_pass = -1;  // -1: no earlier pass
    int32_t passes = 0;
    int32_t stalled_passes = 0;
    int32_t last_missed = -1;
    int32_t held_frame = -1;
    std::string last_end = "none";
    int32_t loops_waiting = 0;
    int32_t advances_incomplete = 0;

    // A new shot is on screen: no pass, no miss, no held frame.
    void StartShot();
    // A replay starts: this pass's misses become the last pass's.
    void EndPass();
    // A frame that was due but not ready; counted once per frame.
    void NoteMissed(int32_t frame);
    // The frame the playhead waits on (a hold is not a miss).
    void NoteHeld(int32_t frame);
};

// kShotEndAdvance when the preference says not to wait or nothing was missed;
// kShotEndLoop while passes improve; kShotEndAdvanceStalled after three passes
// that did not.
int32_t DecideShotEnd(bool dont_wait_incomplete_shots, const ShotWait& shot);
// The last advance kind as playback reports it: "loop", "advance-stalled",
// else "advance".
const char* AdvanceKindName(int32_t decision);
