#pragma once
// The playlist's clear joined to what the loop holds of the clips: the
// interface's active item, the clip ring and the viewer's textures, track B,
// the RAM cache, the versions and notes, the shown clip and the playhead.

struct PlayerLoop;

// Installs every step of the clear; the install logs whether one is missing.
void ConnectClearRows(PlayerLoop& loop);
