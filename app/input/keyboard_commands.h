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

#include "app/input/reading/keyboard_reading.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "ui/shell/playback_toolbar_steps.h"

// On a single picture (track A alone, no movie, one frame), the rows a frame
// step back or on moves to (wrapping); -1 where it steps the frame.
struct PictureStepRows {
    int32_t previous = -1;
    int32_t next = -1;
};

// What the keys ask beyond the loop state, for the tick to start: track B's
// file picker (the window system) and the loads of a clip on B or of a row
// (the decoders and the GPU; a version only the pipeline has is asked of it).
struct KeyboardAsks {
    bool pick_track_b_file = false;        // compare came on with B empty
    std::vector<int32_t> version_b_steps;  // -1 the previous, +1 the next version of B's shot, in order
    int32_t load_row = -1;                 // the single picture's neighbour a frame step moved to
    bool quit = false;                     // the quit chord, as File > Quit
};

// The first block. `frame_count` is track A's frame count. The mute key
// toggles the live sound switches as the toolbar's button does.
KeyboardAsks RunKeyboardCommands(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys,
                                 int32_t frame_count);

// Escape ends an active drawing tool and the mouse-drag grading modes. True
// (and kept in `escape_taken` for the rest of the tick) when Escape was taken.
bool RunEscapeKey(MainLoopState& state, KeyboardCommandState& kept, const KeyboardReading& keys);

// The stepping block: skips, shuttle, the arrow, comma and period keys with
// their modifiers, and the jumps to the next or previous mark.
// `playable_count` is the count the playhead wraps in; `frame_count` is track A's.
KeyboardAsks RunFrameStepKeys(MainLoopState& state, const KeyboardReading& keys, int32_t playable_count,
                              int32_t frame_count, const PictureStepRows& picture_rows,
                              const std::vector<ToolbarSegment>& segments);

// Drag-to-grade: mode 1 exposure, 2 gamma, 3 contrast, 4 brightness flips
// that flag and, when it came on, turns the other three off; any other
// number changes nothing.
void ToggleDragGradeMode(int32_t mode, GradeDragModes& modes);
