#pragma once
// The automation channel joined to the player: the commands registered with
// the dispatcher, what the transport and loading commands reach of the loop,
// and the events sent to the connected script.

struct PlayerLoop;

// Every command the channel answers, registered with the loop's table; it
// only stores handlers, so a test can list the table without a window.
void RegisterAutomationCommands(PlayerLoop& loop);

void ConnectEvents(PlayerLoop& loop);
