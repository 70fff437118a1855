#pragma once
// The steps bar over the viewer while the Steps view is shown: one button
// per step (a click shows it; a right-click renames, removes or moves it),
// the add button ("+") with its menu, and the Grid button. Main thread,
// inside the viewer's window.
#include <cstdint>

#include "ui/overlay_geometry.h"

class PlaylistManager;

// Places the bar at the viewer's top left, draws it and applies its clicks;
// nothing in presentation mode.
void StepsBarFrame(int32_t line, int32_t playlist_rows, PlaylistManager* playlist);

// The add menu's actions: 0 "Current playlist", 1 "Open playlist...", 2 "Find steps by name".
void AddStepFromBar(int32_t kind, PlaylistManager* playlist);

// In the Essential level, the box of the context line over the viewer when
// it was drawn this frame or the last; empty otherwise. The bar and the grid
// keep below it.
ScreenRect EssentialContextLineBox();
// The Essential drawing toolbar's box on the same terms; the bar keeps below it too.
ScreenRect EssentialToolbarBox();
