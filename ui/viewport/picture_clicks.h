#pragma once
// What the left button does on the picture when no drawing tool takes it: a
// click toggles playback, a double-click goes full screen (or asks for
// version B over the empty side of the compare), a drag scrubs. Pure: the
// viewport reads the toolkit into `PictureClickFacts` and applies the output.
#include <cstdint>

struct PictureClickState {
    bool popup_open_last_frame = false;
    double popup_close_time = -1.0;
    bool click_pending = false;   // a left press that may become a play toggle
    bool click_consumed = false;  // the next release must not toggle playback
    // The last click's release toggled playback, and no press has come since
    // but a double-click's: only then has a double-click a toggle to give back.
    bool click_toggled_play = false;
    double last_full_screen_toggle = -1e9;
    double scrub_start_frame = -1.0;
    float scrub_start_x = -1.0f;
};

struct PictureClickFacts {
    double now = 0.0;
    bool popup_open = false;  // any popup at any level
    bool right_down = false;
    bool left_pressed = false;         // this frame
    bool left_double_clicked = false;  // this frame
    bool left_released = false;        // this frame
    bool left_down = false;
    bool left_dragging = false;
    float drag_dx = 0.0f, drag_dy = 0.0f;  // the held (or just released) press's travel
    float press_x = 0.0f, pointer_x = 0.0f;
    float viewport_width = 0.0f;
    bool picture_hovered = false;
    bool over_empty_b_hint = false;  // the side of the wipe where track B shows nothing
    bool over_reduced_badge = false;
    bool divider_hovered = false, divider_dragged = false;
    bool hit_shape_taken = false;  // a viewer control under the pointer or active
    bool grade_drag = false;
    int32_t tool = -1;               // -1: no drawing tool
    bool selection_gesture = false;  // the selection tool took the press
    bool laser_press = false;
    bool double_click_full_screen = false;
    bool full_screen = false;
    int32_t current_frame = 0;
    int64_t playable_count = 0;
    int32_t out_point = -1;  // negative or past the end: the last frame
};

struct PictureClickOutput {
    bool toggle_play = false;
    int32_t full_screen_request = -1;  // -1 none, 0 off, 1 on
    bool ask_version_b = false;
    int32_t scrub_to = -1;  // the frame a drag puts on screen, -1 none
    bool stop_playing = false;
};

// The pointer's clicks drive the player only while no paint tool is chosen
// (tool -1); a kind or flag narrows that to the plain case.
bool NoToolActive(int32_t tool);
bool NoToolAndPlainClick(int32_t tool, int32_t click_kind);
bool NoToolAndNotFlag(int32_t tool, bool flag);

PictureClickOutput StepPictureClicks(PictureClickState& state, const PictureClickFacts& facts);

// The frame a scrub reaches: the pointer's travel over twice the viewport's
// width runs the whole clip; clamped to the first and last frames. -1 while
// the viewport is 1 pixel wide or less.
int32_t ScrubFrame(double start_frame, float start_x, float pointer_x, float viewport_width, int64_t playable_count,
                   int32_t out_point);
