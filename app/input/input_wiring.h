#pragma once
// The keyboard commands joined to the player: the keys act on the playlist
// and the tracks as the toolbar's buttons do.

struct PlayerLoop;

// The keys act on the playlist and the tracks as the toolbar's buttons do.
void ConnectKeyboardCommands(PlayerLoop& loop);
