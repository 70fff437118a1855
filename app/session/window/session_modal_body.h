#pragma once
// The scrolling body of a session modal: the part between its header and
// its footer takes its content's height, but never so much that the footer
// (and its buttons) would leave the work area; there it scrolls. Main
// thread only, between a modal's begin and end.
#include "app/session/ui_parts/session_ui_parts.h"

namespace session_ui {

// The room a session modal leaves above and below it inside the work area,
// so that a tall one reads as a dialog and not as a page running off the
// screen.
float ModalEdgeMargin(float scale);

// What a modal's body measured in the last frame: its content's height and
// the height of everything below it.
struct ModalBodyHeights {
    float content = 0.0f, below = 0.0f;
    float top = 0.0f;  // where the body began in this frame
    bool in_child = false, scrolls = false;
};

// Until the content has been measured once it is drawn in the dialog itself,
// which then fits it; from then on in a child as tall as fits.
void BeginModalBody(const char* id, ModalBodyHeights& kept, float scale);
// Ends the body; where it shows on screen while it is a scrolling child,
// else an invalid rectangle.
Rect EndModalBody(ModalBodyHeights& kept);

// Scrolls the window just enough that the last item's bottom is in view.
void ScrollLastItemIntoView();
// The part of `rect` inside `shown` (when `shown` is valid); invalid when
// none of it is.
Rect CutTo(const Rect& rect, const Rect& shown);

}  // namespace session_ui
