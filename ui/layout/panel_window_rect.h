#pragma once
// Where a panel's window is on screen, for the interface snapshot.
#include "ui/layout/factory_layout.h"
#include "ui/layout/panel_table.h"

// The position and size of the panel's window (a kind outside 0 to 8 counts
// as 0; found by its name or by the "###" identity of a shortened title) when it exists, was active in this or the
// previous frame and is neither hidden nor collapsed. Main thread, with an interface context.
bool PanelWindowRect(PanelKind kind, PanelRect& rect);
