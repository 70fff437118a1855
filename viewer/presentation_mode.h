#pragma once
// Presentation mode: full screen with the interface put away, always on the
// picture. Toggled by command 98 "Toggle Presentation Mode", the View menu's
// "Presentation Mode" and, while on, Escape.
#include <cstdint>

struct PresentationState {
    bool on = false;
    bool full_screen_before = false;  // full screen was already on when it began
    bool controls_shown = false;      // its panels are out (see UpdatePanelReveal); cleared whenever it starts or ends
    double entered_at = 0.0;          // window-clock seconds
    int32_t menu_request = -1;        // one-shot from the View menu: -1 none, 0 leave, 1 enter
};

// The process's one record. Main thread only.
PresentationState& CurrentPresentationState();

bool PresentationModeOn();

// Whether presenting hides the panel window `window`: a panel stays only
// when it lives on a system window of its own, and every panel here shares
// the player's one window, so all go while presentation mode is on.
bool PanelHiddenInPresentation(const char* window);

// This frame's facts, gathered by the main loop.
struct PresentationInput {
    bool toggle_pressed = false;   // command 98 fired this frame
    bool escape_pressed = false;   // Escape was pressed this frame
    bool escape_consumed = false;  // something took this frame's Escape already
    bool keyboard_taken = false;   // a text field has the keyboard
    bool popup_open = false;
    bool full_screen = false;
    bool full_screen_enter_pending = false;
    bool playing = false;
    bool in_session = false;    // a review session is joined or hosted
    bool media_loaded = false;  // rows in the playlist or frames on track A
    double now = 0.0;
};

// What the main loop carries out after the step.
struct PresentationOutput {
    bool changed = false;
    bool escape_consumed = false;      // the flag to carry on this frame
    int32_t full_screen_request = -1;  // -1 none, 0 leave, 1 enter
    bool put_interface_away = false;   // drop the paint tool, the drag-to-grade modes and the two paint-bar
                                       // flags; hide the four side panels at once
    bool press_play = false;           // press Play/Pause (command 0) for the next frame
};

// One frame of presentation mode. On a change the viewer also goes back to
// the picture (contact-sheet layout off, SwitchViewMode). When presentation is
// on but full screen ended by other means (and no entry is pending), it ends
// quietly, with no change reported.
PresentationOutput UpdatePresentationMode(PresentationState& state, const PresentationInput& input);

// The pointer as presentation mode's panels see it, gathered each tick.
struct AutoHidePointerFacts {
    double now = 0.0;  // window-clock seconds
    bool mouse_in_window = false;
    float mouse_y = 0.0f;        // pixels, growing downwards
    float reveal_line_y = 0.0f;  // the window's bottom less the timeline's height
    bool left_button_down = false;
    bool popup_open = false;   // any menu or pop-up window
    bool tool_chosen = false;  // an annotation tool is chosen
};

// Whether presentation mode's panels are out (`controls_shown`): a mouse move
// in the window brings them for 3 s after the last move; they stay while the
// pointer rests over the timeline's area, a button is held or a pop-up is open,
// and go at once when the mouse leaves the window. The move that comes with
// entering the mode (0.3 s) and moves while a tool is chosen bring nothing.
// While they are out, asks for a frame at the last move plus 3.05 s at the latest, so
// that a tick runs to hide them without further input.
void UpdatePanelReveal(PresentationState& state, const AutoHidePointerFacts& facts, double last_mouse_move);
