#pragma once
// Putting one playlist row on screen. LoadPlaylistItem makes the row the
// current row, resets the per-clip state of the clip being left, holds its
// picture until the new clip's first frame is ready, keeps a pinned track B,
// chooses the start frame, hands the clip to the film threads and, when
// something is unknown, to a clip probe (the neighbouring rows are filled by
// the decode-ahead plan). It returns before anything is decoded: the film
// threads, the probe and the next ticks (ApplyClipProbeResults, the media
// switch step) finish the switch. Main thread only.
#include <cstdint>
#include <string>

#include "app/clip_switch/switch_hold.h"
#include "model/track_b_state.h"
#include "playlist/row_load_rules.h"
#include "viewer/viewer_draw_state.h"

class FrameTextures;
class RAMCache;
class RowSwitchPeers;
struct ShotWait;
struct DisplayedFramesState;
struct MainLoopState;
struct MediaSwitchState;
struct SessionState;
struct PlaylistItem;
struct ClipProbeJob;
struct ClipProbeFacts;

// What a switch works on, bound once by the main loop and passed to every
// switch. The shown frames (-1: no picture on the texture) and the playhead
// are the state's shown_frame_a/b and current_frame.
struct RowLoadContext {
    MainLoopState& state;
    MediaSwitchState& media;
    DisplayedFramesState& shown;  // B's texture goes with its clip; the dropped tally restarts
    ShotWait& shot_wait;          // a new shot starts a fresh wait
    const SessionState& session;  // in a session only the host, the driver or a forced load switches
    RAMCache& ram_cache;
    FrameTextures& textures;
    RowSwitchPeers& peers;
};

// What a switch leaves for the main loop's next ticks.
struct RowSwitchState {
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

// Switches the player to `row`. `force` only for a row change received from
// the session and a tracker job's load; everything else passes false.
void LoadPlaylistItem(RowLoadContext& context, int32_t row, bool force);

// Once per tick: lands finished clip probes, updating the rows, the sequence
// lists and, for the probe of the current switch, A's frame list and the
// probe-waiting flag (MainLoopState::switch_probe). While paused with no
// typed key waiting, it first gives the switch's probe up to 20 ms from the
// switch, so a quick probe lands in the switch's own tick.
void ApplyClipProbeResults(RowLoadContext& context);

// How a switch's probe request travels through ClipProbeJob: the generation
// as the request id; the row and the pending claim packed in the tag.
uint64_t PackProbeTag(int32_t row, bool pending);
int32_t ProbeTagRow(uint64_t tag);
bool ProbeTagPending(uint64_t tag);
