#pragma once
// The off-screen fill of a movie that is not intra-only: its frames decode
// only in order, so the fill holds just the start of the clip (the frames the
// preload window wants, at least two seconds). It works pass by pass: each
// pass looks at where the clip stands (on screen, in the plan, RAM), and when
// a frame is missing takes an off-screen slot, decodes at most eight frames
// in order, hands them to the main loop and gives the slot back, so four
// slots are shared fairly among all off-screen fills.
#include <cstdint>
#include <functional>
#include <string>

#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/fills/intra_fill.h"

class FFmpegDecoder;

// Frames one pass decodes at most before it gives its slot back.
inline constexpr int32_t kLongGopFramesPerPass = 8;
// Passes in a row that may miss the path in the playlist before the fill ends.
inline constexpr int32_t kLongGopMissesBeforeEnd = 25;

// What one pass sees, gathered before it decides.
struct LongGopPassFacts {
    bool running = true;       // the program's run flag (and the fill's own stop)
    bool listed = true;        // a playlist row holds the path
    ViewerTrackFlags screen;   // where the tracks show the clip
    bool in_plan = false;      // the preload plan has an entry for it
    PreloadWindowEntry entry;  // that entry
    bool playing = false;
    bool switching = false;  // a clip switch or seek is in flight on a track
    bool preload_on = true;  // "preload_all_to_ram"
    bool has_cache = true;
    bool below_soft_limit = true;
    int32_t target = 0;                   // frames from the start the fill holds
    int32_t first_missing = -1;           // the first of those not in RAM at the fill's scale; -1 none
    bool reserved_over_budget = false;    // the cache refused that frame against the playback
    bool others_waiting = false;          // other fills wait for a worker: a fill with nothing to do ends
    bool on_screen_fill_waiting = false;  // the fill of a clip on screen waits: a waiting fill ends
};

// What the pass does: end the fill, wait with a status, or fill from a frame.
struct LongGopPassStep {
    enum Kind { kEnd, kWait, kFill };
    Kind kind = kWait;
    std::string status;  // empty: the status stays as it is
    int32_t wait_ms = 0;
    bool close_decoder = false;  // the fill stops filling, so its decoder is let go
    int32_t frame = -1;          // kFill: the frame to decode first
};

// The pass's decision. `misses` counts the passes in a row that did not find
// the path in the playlist; the fill ends once it passes 25, or at once when
// other fills wait for a worker. A fill that would wait ends instead while
// the fill of a clip on screen waits for a worker.
LongGopPassStep DecideLongGopPass(const LongGopPassFacts& facts, int32_t& misses);

// How the fill speaks and waits, given by the fill that hands over to it.
struct LongGopFillVoice {
    std::function<bool()> keep_running;
    std::function<void(const std::string&)> set_state;
    std::function<void(int32_t ms)> pause;         // ends early when the fill stops
    std::function<bool()> others_waiting;          // unset: none
    std::function<bool()> on_screen_fill_waiting;  // unset: none
};

// Runs the fill of `path` until it ends: the path left the playlist, the
// program stops, the RAM cache is gone, its start is held while other fills
// wait for a worker, or it waits while an on-screen clip's fill does. `decoder` is the fill's, already
// opened at `scale`; its frame count and rate are read, then it is closed and
// reopened (with two codec threads) only while frames are wanted.
void LongGopFill(FFmpegDecoder& decoder, const std::string& path, float scale, const LongGopFillVoice& voice);
