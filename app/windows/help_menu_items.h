#pragma once
// Menu items that act on their own when chosen, drawn inside their open menu
// by the menu bar: Help's release notes, log sending and log folder, and
// File's relinking of missing media.

// Inside the open Help menu.
void DrawHelpMenuItems();
// Inside the open File menu.
void DrawRelinkMenuItem();
