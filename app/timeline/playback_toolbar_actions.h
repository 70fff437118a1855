#pragma once
// The playback toolbar's model built from the main loop's state, and the
// toolbar's output applied back to it: transport, loop mode, mute, tools,
// zoom, flips, full screen, watermark and paint bar. The skips read the
// process's playlist, the laser its preferences and the mute the live sound
// switches; what the caller reads for it comes in `ToolbarSurroundings`,
// and what it must do besides goes back as `ToolbarAsks`. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/view_segments.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/shell/playback_toolbar_steps.h"

// What the toolbar shows of the player beyond the loop state, read by the
// caller each tick.
struct ToolbarSurroundings {
    std::vector<ToolbarSegment> segments;  // of the media on screen; empty: none
    bool full_screen = false;
    bool watermark_on = false;
    // The viewer always has a paint bar: the button shows whether it is open.
    bool paint_bar_shown = false;
    // The toolkit's drawing of the watermark popover (above the button's
    // top-left corner) and of the transport's frame-rate field (width,
    // height, tooltips allowed), called while the toolbar draws.
    std::function<void(float left, float top)> watermark_popover;
    std::function<void(float width, float height, bool tooltips)> fps_field;
};

// What an output asks of the player beyond the loop state; the caller does it.
struct ToolbarAsks {
    int32_t load_row = -1;          // a skip to the neighbour row
    bool keep_selection = false;    // the selection tool's "select_kept" flag
    bool toggle_watermark = false;  // also saves the settings with the current frame
    bool open_watermark_settings = false;
    bool toggle_paint_bar = false;
    bool choose_track_b = false;          // compare came on with track B empty
    bool place_watermark_button = false;  // the output's button placement is kept for the viewer
};

// The view segments of the clip on screen as the skips step through them.
std::vector<ToolbarSegment> ToolbarSegmentsOf(const ViewSegmentList& list);

// The toolbar's model of this tick; the flips and rotation come from the
// main viewer's draw state.
PlaybackToolbarModel BuildPlaybackToolbarModel(const MainLoopState& state, int32_t frame_count,
                                               const ToolbarSurroundings& around);

// Carries out the output's action on the loop state, the sound and the
// viewer's draw state, and returns what the player must do besides.
ToolbarAsks ApplyPlaybackToolbarOutput(const PlaybackToolbarOutput& out, MainLoopState& state, int32_t frame_count,
                                       const ToolbarSurroundings& around);

// The in and out points a move may reach: an unset point or one past the
// clip means the clip's first or last frame; never below frame 0.
int32_t EffectiveInPoint(const MainLoopState& state, int32_t frame_count);
int32_t EffectiveOutPoint(const MainLoopState& state, int32_t frame_count);

// The skip controls (buttons and keys): with two rows or more, to the
// neighbour row (wrapping); otherwise within the media on screen, to a
// segment's start or the in or out point, and playback stops. Returns the
// row to load, or -1 when the skip moved inside the media.
int32_t SkipBackward(MainLoopState& state, int32_t frame_count, const std::vector<ToolbarSegment>& segments);
int32_t SkipForward(MainLoopState& state, int32_t frame_count, const std::vector<ToolbarSegment>& segments);

// Mutes when something is heard; otherwise turns sound on so that something is.
PlaybackToolbarSound ToggleAudio(PlaybackToolbarSound sound);

// The player's sound as the toolbar shows it: the three switches (sound on,
// track A's and track B's speaker) and the volume, with `compare_on` as
// given; and stored back.
PlaybackToolbarSound MuteStateSnapshot(bool compare_on);
void StoreMuteState(const PlaybackToolbarSound& sound);
// The one mute toggle of the key, the toolbar and "toggle-mute" (ToggleAudio
// on the live switches); true when sound is now off.
bool ToggleMuteState(bool compare_on);
