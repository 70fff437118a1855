#pragma once
// The automation channel joined to the player: the commands registered with
// the dispatcher, what the transport and loading commands reach of the loop,
// and the events sent to the connected script.

struct PlayerLoop;

void ConnectCommands(PlayerLoop& loop);

void ConnectEvents(PlayerLoop& loop);
