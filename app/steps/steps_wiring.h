#pragma once
// The view modes joined to the player: the Steps view's per-frame banner and
// the edit film's reading of the playlist rows.

class IpcServer;
struct MainLoopState;
struct PlayerServices;

// The view modes' per-frame work: the Steps view runs from the mode check.
// `services` is read when the work runs: it is filled once the services start.
void ConnectViewModes(MainLoopState& state, const PlayerServices& services, IpcServer& ipc);
