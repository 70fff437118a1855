#pragma once
// The keyboard commands the main loop carries out itself, once per tick:
// transport, in and out points, loop modes, sound, view, flips, channels,
// colour spaces and grade resets, A/B compare and the drawing tools (the
// first block, right after the media switch), and the frame-stepping keys
// (later in the tick, once the frame counts are known). Commands owned by
// panels are theirs. Keys typed into a text field fire nothing. Main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/input/keyboard_reading.h"
#include "app/shared/main_loop_state.h"
#include "app/timeline/playback_toolbar_actions.h"

// What the commands keep between ticks.
struct KeyboardCommandState {
    // Exposure, gamma, contrast and brightness dragging with the mouse; at most one is on.
    std::array<bool, 4> drag_modes{};
    bool selection_mode = false;
    int32_t remembered_loop_mode = kLoopSingleVideo;  // the last loop mode other than ping-pong
    // Escape was taken this tick (by a tool or a drag mode): it must not also
    // leave full screen.
    bool escape_taken = false;
};

// What the keys start beyond the loop state: track B's file picker (the
// window system) and the loads of a clip on B or of a row (the decoders and
// the GPU; a version only the pipeline has is asked of it). Empty members do
// nothing.
struct KeyboardCommandHooks {
    // The row loader, the segments of the media and the sound, as the playback toolbar reaches them.
    const PlaybackToolbarActionHooks* toolbar = nullptr;
    // Track B has neither a movie nor a sequence, and the picker that chooses its file.
    std::function<bool()> track_b_empty;
    std::function<void()> ask_version_b_file;
    // Steps B to the previous (-1) or next (+1) version of its shot.
    std::function<void(int32_t direction)> step_version_b;
    // On a single picture, the move to the neighbouring row (-1 or +1, wrapping); true when it moved
    // (otherwise the frame step is an ordinary one).
    std::function<bool(int32_t direction)> step_to_neighbour_picture_clip;
};

// The first block. `frame_count` is track A's frame count.
void RunKeyboardCommands(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys,
                         int32_t frame_count, const KeyboardCommandHooks& hooks);

// Escape ends an active drawing tool and the mouse-drag grading modes. True
// (and kept in `escape_taken` for the rest of the tick) when Escape was taken.
bool RunEscapeKey(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys);

// The stepping block: skips, shuttle, the arrow, comma and period keys with
// their modifiers, and the jumps to the next or previous mark.
// `playable_count` is the count the playhead wraps in; `frame_count` is track A's.
void RunFrameStepKeys(MainLoopState& state, const KeyboardReading& keys, int32_t playable_count, int32_t frame_count,
                      const KeyboardCommandHooks& hooks);

// Drag-to-grade: mode 1 exposure, 2 gamma, 3 contrast, 4 brightness flips
// that flag and, when it came on, turns the other three off; any other
// number changes nothing.
void ToggleDragGradeMode(int32_t mode, std::array<bool, 4>& modes);
