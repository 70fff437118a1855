#pragma once
// The playback toolbar's model built from the main loop's state, and the
// toolbar's output applied back to it: transport, loop mode, mute, tools,
// zoom, flips, full screen, watermark and paint bar. The skips read the
// process's playlist and the laser its preferences; what else the loop state
// does not hold (the row loader, the view segments, sound, the selection,
// watermark, paint bar) is reached through hooks; an empty hook reads as
// "nothing there" and writes nothing. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shared/main_loop_state.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/shell/playback_toolbar_steps.h"

struct PlaybackToolbarActionHooks {
    // The row loader of the skips, which reach the process's playlist.
    std::function<void(int32_t row)> load_row;
    // The segments of the media on screen (empty: none).
    std::function<std::vector<ToolbarSegment>()> segments;
    // Sound.
    std::function<PlaybackToolbarSound()> read_sound;
    std::function<void(const PlaybackToolbarSound&)> write_sound;
    // Raises the selection tool's "select_kept" flag.
    std::function<void()> keep_selection;
    // The window's full screen state.
    std::function<bool()> full_screen;
    // The viewer watermark: its state, the toggle (which also saves the
    // settings with the current frame), the settings request and the
    // button's placement with the interface frame it was placed in.
    std::function<bool()> watermark_on;
    std::function<void(int32_t frame)> toggle_watermark;
    std::function<void()> open_watermark_settings;
    std::function<void(const ToolbarRect& button, int32_t frame)> place_watermark_button;
    // Draws the watermark popover the button's right click opened, above
    // the button's top-left corner; called by the button every frame.
    std::function<void(float left, float top)> watermark_popover;
    // The viewer always has a paint bar: the button shows whether it is open.
    std::function<bool()> paint_bar_shown;
    std::function<void()> toggle_paint_bar;
    // Opens the chooser of track B's clip (A/B turned on with B empty).
    std::function<void()> choose_track_b;
    // Draws the transport's frame-rate field (width, height, tooltips allowed).
    std::function<void(float width, float height, bool tooltips)> fps_field;
};

// The toolbar's model of this tick; the flips and rotation come from the
// main viewer's draw state.
PlaybackToolbarModel BuildPlaybackToolbarModel(const MainLoopState& state, int32_t frame_count,
                                               const PlaybackToolbarActionHooks& hooks);

// Carries out the output's action on the loop state (and through the hooks),
// and hands on the watermark button's placement.
void ApplyPlaybackToolbarOutput(const PlaybackToolbarOutput& out, MainLoopState& state, int32_t frame_count,
                                const PlaybackToolbarActionHooks& hooks);

// The in and out points a move may reach: an unset point or one past the
// clip means the clip's first or last frame; never below frame 0.
int32_t EffectiveInPoint(const MainLoopState& state, int32_t frame_count);
int32_t EffectiveOutPoint(const MainLoopState& state, int32_t frame_count);

// The skip controls (buttons and keys): with two rows or more, to the
// neighbour row (wrapping); otherwise within the media on screen, to a
// segment's start or the in or out point, and playback stops.
void SkipBackward(MainLoopState& state, int32_t frame_count, const PlaybackToolbarActionHooks& hooks);
void SkipForward(MainLoopState& state, int32_t frame_count, const PlaybackToolbarActionHooks& hooks);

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
