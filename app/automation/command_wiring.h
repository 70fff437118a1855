#pragma once
// The automation channel joined to the player: the commands registered with
// the dispatcher, what the transport and loading commands reach of the loop,
// the events sent to the connected script and the playlist's clear.

struct PlayerLoop;

void ConnectCommands(PlayerLoop& loop);

// Clearing the playlist also empties what the loop holds of the clips: the
// frame indexes, the RAM cache, the tracks' sources and the playhead.
void ConnectClearRows(PlayerLoop& loop);

void ConnectEvents(PlayerLoop& loop);
