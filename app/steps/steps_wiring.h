#pragma once
// The view modes joined to the player: the Steps view's per-frame banner and
// the edit film's reading of the playlist rows.

struct PlayerLoop;

// The view modes' per-frame work: the Steps view runs from the mode check.
void ConnectViewModes(PlayerLoop& loop);
