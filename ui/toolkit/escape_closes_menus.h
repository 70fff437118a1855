#pragma once
// Escape closes what is open on top of the window: the menus of the menu bar,
// context menus, dropdowns and other popups, with their submenus. Keyboard
// navigation is off in this program, so the library leaves Escape alone.
// Modal dialogs answer Escape themselves (Cancel) and are kept open here, with
// everything below them. Call once per interface frame, after NewFrame.
void CloseMenusOnEscape();

// True when Escape was pressed while the window being drawn (or one of its
// children) has focus and no item is in use, so a field being edited keeps
// Escape for itself, and Escape did not just close a menu on top of it.
// Call between Begin and End of that window.
bool EscapeClosesFocusedWindow();

// Before the field `label`: Escape pressed while it is being edited ends the
// editing and keeps what was typed (the library would put back the text the
// editing began with, so a note typed and left by Escape would be lost). The
// press is spent: the window the field sits in does not close on it.
void LeaveFieldKeepingTextOnEscape(const char* label);
