#pragma once
// Putting one playlist row on screen. LoadPlaylistItem makes the row the
// current row, resets the per-clip state of the clip being left, holds its
// picture until the new clip's first frame is ready, keeps a pinned track B,
// chooses the start frame, hands the clip to the film threads and, when
// something is unknown, to a clip probe (the neighbouring rows are filled by
// the decode-ahead plan). It returns before anything is decoded: the film
// threads, the probe and the next ticks (ApplyClipProbeResults, the media
// switch step) finish the switch. Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/clip_switch/switch_hold.h"
#include "model/track_b_state.h"
#include "playlist/row_load_rules.h"
#include "viewer/viewer_draw_state.h"

class RAMCache;
class MemoryPool;
struct MainLoopState;
struct MediaSwitchState;
struct ShotWait;
struct PlaylistItem;
struct ClipProbeJob;
struct ClipProbeFacts;

// The five references the main loop binds once and passes to every switch.
struct RowLoadContext {
    int32_t& uploaded_frame_a;  // frame whose picture is in A's texture; -1 none
    int32_t& uploaded_frame_b;
    int32_t& playhead;          // the start frame is written here
    RAMCache& ram_cache;
    MemoryPool& memory_pool;
};

// What a switch leaves for the main loop's next ticks.
struct RowSwitchState {
    bool viewport_hidden = false;
    // The previous picture stays on screen until the new clip's first frame is.
    PictureSwitchHold hold;
    bool probe_measured = false;
    bool shown_row_is_sequence = false;
    uint64_t generation = 0;  // counts every switch
    // The clip's own A/B setup, to be loaded on track B by the main loop.
    bool restore_own_ab = false;
    TrackBState own_ab;
    // The pixel aspect a measured probe found for the viewer.
    float probe_pixel_aspect = 1.0f;
};

// The process's one record.
RowSwitchState& RowSwitch();

// What a switch reaches outside the context. The running player fills every
// member (CheckRowSwitchHooks logs it at start); the probe, the pin check and
// the probe wait stay hooks so that a test cuts the threads that read files
// and the wait on the clock.
struct RowSwitchHooks {
    MainLoopState* state = nullptr;
    MediaSwitchState* media = nullptr;
    std::atomic<uint64_t>* shown_dropped_frames = nullptr;  // the shown frames' dropped tally, zeroed by a load
    ShotWait* shot_wait = nullptr;  // a new shot starts a fresh wait

    // The session client's facts.
    std::function<SessionSwitchFacts()> session_facts;
    std::function<bool()> track_b_pinned;
    std::function<bool()> track_b_has_source;
    std::function<TrackBState()> capture_track_b_state;
    // Remembers the layer of the row being left and puts A on layer 0.
    std::function<void(int32_t row)> remember_row_layer;
    // The viewer draws track B now (the held copy keeps it when B survives).
    std::function<bool()> track_b_drawn;
    // A's texture exists, so the previous picture can be held.
    std::function<bool()> hold_texture_exists;
    // Deletes B's picture texture when there is one and zeroes its name.
    std::function<void()> delete_track_b_picture_texture;
    std::function<void()> invalidate_row_frame_numbering;
    // A "qj-clip-probe" thread for the job (StartClipProbe).
    std::function<void(const ClipProbeJob& job)> start_clip_probe;
    // The playlist manager takes the facts for the row (it reads the file
    // to check its kind).
    std::function<void(int32_t row, const std::string& path, const ClipProbeFacts& facts)> apply_probe_facts;
    // Opens the row again (a forced load), when its probe found the shown
    // clip to be the other kind of media than track A opened it as.
    std::function<void(int32_t row)> reopen_row;
    // A "qj-pin-check-b" thread (StartPinCheckB).
    std::function<void(const std::string& path)> start_pin_check;
    // Probe results wait here for at most 20 ms after the switch.
    std::function<bool()> interface_input_queued;
    std::function<void(double until_seconds)> wait_for_probe_until;
    std::function<double()> seconds_since_start;
};

// Logs whether every member is filled.
void CheckRowSwitchHooks(const RowSwitchHooks& hooks);

// Waits until a probe result is queued or `until_seconds` (seconds since
// start) has come.
void WaitForClipProbeUntil(double until_seconds);

void InstallRowSwitchHooks(RowSwitchHooks hooks);

// Switches the player to `row`. `force` only for a row change received from
// the session and a tracker job's load; everything else passes false.
void LoadPlaylistItem(RowLoadContext& context, int32_t row, bool force);

// Once per tick: lands finished clip probes, updating the rows, the sequence
// lists and, for the probe of the current switch, A's frame list and the
// probe-waiting flag (MainLoopState::switch_probe).
void ApplyClipProbeResults();

// How a switch's probe request travels through ClipProbeJob: the generation
// as the request id; the row and the pending claim packed in the tag.
uint64_t PackProbeTag(int32_t row, bool pending);
int32_t ProbeTagRow(uint64_t tag);
bool ProbeTagPending(uint64_t tag);
