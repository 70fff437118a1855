#pragma once
// The state the main loop keeps between its ticks, one plain name each, and
// the services it drives. The main thread owns all of it; other threads see
// only the published copies (atomics of the film threads and the audio
// callback) and reach the loop through RequestMainLoopWake.
//
// Each area of the loop keeps its members in its own block below; a block
// grows with its area, and no other area writes it except through the
// functions of that area.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/ab_compare/ab_view.h"
#include "playback/transport/loop_modes.h"  // the loop record every loop reader shares
#include "app/shared_state/frame_wait_state.h"
#include "playback/transport/playback_clock.h"
#include "playlist/pending_drop.h"

class PlaylistManager;
class RAMCache;
class MemoryPool;
class DiskCache;
class IpcServer;

// Loop modes, as the preference and the automation commands number them.
// The picture's placement in the viewport.
struct ViewState {
    bool fit = true;     // the picture fits the viewport; zoom and pan are ignored
    float zoom = 1.0f;   // 1 = one picture pixel per screen pixel
    float pan_x = 0.0f;  // picture offset in screen pixels
    float pan_y = 0.0f;
};

// The rectangle the picture was last drawn in, in window pixels.
struct PictureRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct MainLoopState {
    // Quit: set by the close request and the "quit" command; the loop ends
    // at the end of the tick that sees it.
    bool quit = false;

    // Playback clock (the playhead is the 0-based index into track A's clip).
    bool playing = false;
    int32_t current_frame = 0;
    bool reverse = false;
    int32_t in_point = 0;    // 0 = start of the clip
    int32_t out_point = -1;  // -1 = last frame
    bool in_out_locked = false;
    bool playlist_playback = false;
    double frame_time_accumulator = 0.0;
    bool playlist_transitioning = false;
    PlaybackClock clock;
    double last_tick_time = -1.0;  // interface clock of the previous clock step

    // Media switching.
    int32_t switch_state = 0;  // 0 none, 2 a row switch pending
    // Counts the swaps of track A's clip. A swap starts the in/out over, and
    // the row on screen may be a new one at the same index with the same
    // length (a playlist loaded over the clip it shows), so the clip facts
    // restore the row's points after each.
    uint64_t clip_swaps = 0;
    bool switch_probe = false;
    bool awaiting_first_picture = false;
    bool notice_cap_hit = false;  // this tick left decoded-frame notices queued
    // Files dropped on the window (or by "drop"), placed in the same tick.
    WindowDropContext drop;

    // Frames shown on track A and B; -1 asks for a new fetch and upload.
    int32_t shown_frame_a = -1;
    int32_t shown_frame_b = -1;

    // A/B compare.
    bool ab_compare_on = false;
    // 0 A alone, 1 wipe, 2 B alone (AbView); kept at the wipe while compare is
    // off, so compare opens on it however early it is switched on.
    int32_t ab_view = static_cast<int32_t>(AbView::Wipe);
    float wipe_position = 0.5f;
    float wipe_angle = 0.0f;
    int32_t edit_target = 0;        // 0 A, 1 B
    bool track_b_pinned = false;    // B stays when A moves to another row
    bool edit_both_tracks = false;  // "Tracks A+B": A is edited and B follows

    // Full-screen and presentation-mode requests: -1 none, 0 leave, 1 enter.
    int32_t fullscreen_request = -1;
    int32_t presentation_request = -1;

    // Paint tool: -1 none, 0 brush, 1 text, 2 arrow, 3 shape, 4 laser pointer,
    // 5 eraser, 6 colour picker.
    int32_t paint_tool = -1;

    // Viewport.
    ViewState view;
    PictureRect picture_rect;
    float ui_scale = 1.0f;

    // The wait and its redraw statistics.
    FrameWaitState wait;
    uint64_t tick_count = 0;
};

// The services the loop drives, created by the start-up and torn down by the
// shutdown order. Pointers are null until their step of the start-up ran.
struct PlayerServices {
    PlaylistManager* playlist = nullptr;
    RAMCache* ram_cache = nullptr;
    MemoryPool* pool = nullptr;
    DiskCache* disk_cache = nullptr;
    IpcServer* ipc = nullptr;
};
