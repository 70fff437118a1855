#pragma once
// A line that shows or hides what follows it: a chevron (right while
// closed, down while open) and its label, brighter under the pointer.

namespace session_ui {

// Flips `open` when clicked and answers whether it was; `label` is also its
// id. It leaves the popup it is drawn in open.
bool DrawDisclosureToggle(const char* label, bool& open, float scale);

}  // namespace session_ui
