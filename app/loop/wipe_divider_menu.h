#pragma once
// The A/B wipe divider's right-click menu ("Swipe Comparison"): loading or
// replacing track B's clip or folder, the four split directions, a custom
// angle, and the frame lock of each track ("Reference / Frame Lock"). Also
// the wipe line switch that View > A/B Wipe Line turns. Main thread.
struct PlayerLoop;

// Whether the divider is shown and handled in the wipe view (on at start).
bool WipeLineShown();
void SetWipeLineShown(bool shown);

// Opens the menu at the pointer; it is drawn by DrawWipeDividerMenu.
void OpenWipeDividerMenu();

// Inside the viewer window, every frame of the wipe view.
void DrawWipeDividerMenu(PlayerLoop& loop);
