#pragma once
// The header of the player's in-window modal dialogs: a title in the heading
// font, an optional dimmer subtitle, a round close button at the right, and
// a separator. Main thread, inside the modal's window.
#include <imgui.h>

// Where the header's pieces landed (screen pixels), for callers and tests.
struct ModalHeaderDrawn {
    float top = 0.0f;           // the cursor's y when the header began
    float texts_bottom = 0.0f;  // the cursor's y after the title and subtitle
    bool close_shown = false;
    ImVec2 close_min;
    ImVec2 close_max;
    bool close_hovered = false;
};

// `heading` null means the current font; `subtitle` null or empty shows none.
// A scale of 0 or less counts as 1. Returns true when the close button was
// clicked in this frame.
bool DrawModalHeader(ImFont* heading, const char* title, const char* subtitle, float scale, bool show_close,
                     ModalHeaderDrawn* drawn = nullptr);
