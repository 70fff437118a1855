#pragma once
// Escape closes what is open on top of the window: the menus of the menu bar,
// context menus, dropdowns and other popups, with their submenus. Keyboard
// navigation is off in this program, so the library leaves Escape alone.
// Modal dialogs answer Escape themselves (Cancel) and are kept open here, with
// everything below them. Call once per interface frame, after NewFrame.
void CloseMenusOnEscape();
