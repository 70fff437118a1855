#pragma once
// The wait's record of the main loop: its inputs (set at each frame end), the
// outcome of its last wait and the ring of frame times the status reads. It
// lives beside the loop's state so every feature can read it without the loop.
#include <array>
#include <cstdint>
#include <string>

// The refresh rate the wait assumes when the monitor reports none (0 Hz under
// a virtual display).
constexpr double kAssumedRefreshRate = 60.0;

enum class FrameWaitMode : int32_t { Asleep = 0, Playing = 1, Animating = 2 };

// Inputs, outputs, wake counts and the frame-time ring of the wait. Main
// thread only; the status answer reads it.
struct FrameWaitState {
    static constexpr int kRingSize = 512;
    static constexpr int kReasonCount = 11;  // counts are kept for reasons 1 to 10

    // Inputs, written at each frame end by EndTickBookkeeping.
    bool playing = false;
    double next_frame_due = -1.0;  // window-system seconds; -1 none
    double clip_rate = 0.0;
    double refresh_rate = 0.0;  // as reported; 0 or less means unknown
    bool busy = false;
    // A switch waits for its first picture: the pictures it uploads are not
    // in the draw lists, so its polls are drawn.
    bool picture_pending = false;
    bool animation = false;
    std::string animation_name;
    double wake_time = -1.0;  // -1 none

    double last_input_time = -1.0e9;   // far past: no recent input at start
    double last_card_redraw = -1.0e9;  // when a paused redraw last showed arrived pictures
    double card_redraw_due = -1.0;     // a held picture wake's redraw time; -1 none
    int32_t forced_polls = 0;
    // Polls whose frames are judged by their draw lists like any quiet turn's:
    // drawn only when they differ from the screen.
    int32_t settle_polls = 0;

    // Outputs of the last wait.
    FrameWaitMode state = FrameWaitMode::Asleep;
    // The turn it began has nothing of its own to show: the safety time-out
    // ended the wait, or only a script's line or, paused, workers' finished
    // pictures, or a poll found nothing else new. Its frame is drawn only when
    // its draw lists, or a thumbnail texture they draw, differ from the screen.
    bool turn_quiet = false;
    int32_t last_wake = 0;  // a WakeReason number
    std::array<uint64_t, kReasonCount> wake_counts{};
    double slept = 0.0;  // seconds slept in the last call

    // Window-system times of the last frame ends.
    std::array<double, kRingSize> frame_times{};
    int32_t ring_position = 0;          // next slot to write
    int32_t ring_count = 0;             // at most kRingSize
    uint64_t total_frames = 0;          // interface frames made, drawn or not
    uint64_t unchanged_frames = 0;      // of those, left undrawn: the window already showed them
    int32_t outdated_left_undrawn = 0;  // outdated frames left undrawn in a row, up to the last one
};

// Paused, a frame judged outdated (it still shows a menu a choice in it
// closed, or a window laid out for a scroll bar its content changed) is left
// undrawn and the next made at once; a click's press, its release, the window
// it opens measured, then its tooltip measured, take four such frames in a
// row; a fifth is drawn, so one that never stops changing still shows.
constexpr int32_t kMostFramesLeftUndrawnInARow = 4;
inline bool LeavesOutdatedFrameUndrawn(const FrameWaitState& state, bool playing) {
    return !playing && state.outdated_left_undrawn < kMostFramesLeftUndrawnInARow;
}

// A script's command that may change what the window shows: this frame is
// drawn, and the next is made without a wait for what the interface shows a
// frame late (a window sized from its first frame), drawn only when it shows
// something this one did not.
inline void NoteScreenChangingCommand(FrameWaitState& state) {
    state.turn_quiet = false;
    if (state.settle_polls < 2) state.settle_polls = 2;
}
