#pragma once
// The controls a submenu draws in its own body (fields, buttons, items drawn
// in place) kept with the bar's items, so a script finds each where the user
// sees it, as it finds the bar's own entries.

// Called right after one of the body's controls: the control is kept under
// `label` (its "##" id left out) with its check. Does nothing outside a body.
void NoteMenuBodyItem(const char* label, bool checked = false);
