#pragma once
// The media panel joined to the player at start-up: its drop, its window's
// hooks into the features its rows and menus reach, and the window's file
// drops routed to it.
struct PlayerLoop;

void ConnectMediaPanel(PlayerLoop& loop);
// The window's part alone (once, before the first frame), with the row order
// and row removal joined to the playlist.
void ConnectMediaPanelWindow(PlayerLoop& loop);
