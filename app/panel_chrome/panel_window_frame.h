#pragma once
// What a main panel's window draws around its content, the same for every
// kind of panel: the panel menu chip with its "Enlarge", "Move" and "Close",
// the copies opened from the copy button, and whether the panels slide in
// and out now. A panel's own closing stays with the panel: the menu only
// says it was asked for. Main thread, inside an interface frame.
#include <cstdint>

#include "ui/layout/panel_table.h"

// Whether the panels slide in and out now: in full screen, in presentation
// mode, and in the window while "Auto-Hide Panels (Fullscreen)" is ticked.
bool PanelsAutoHideActive();

// Opens a copy of `kind` placed from its original; the number, 0 when refused.
int32_t OpenPanelCopyOf(float ui_scale, PanelKind kind);

// The panel menu of a main panel's window (the current window): its chip left
// of the pin and copy buttons; "Enlarge" lets the panel take the whole window.
// Once per frame after the panel's content. True when "Close" was chosen: the
// caller hides its panel (an enlarged one is already given back).
bool RunPanelMenu(float ui_scale, PanelKind kind);
// Once per frame after the panels: an enlargement the level or full screen no
// longer allows is put back.
void UpdatePanelEnlargement(bool full_screen);
