#pragma once
// The compare menu of the viewer toolbar: the three views, the difference
// displays with their gain, and the ways to put something on B (the previous
// version, another version of the shot, another shot of the playlist, the
// picked rows, a file). Main thread, inside an open menu.
struct MainLoopState;
class IpcServer;

// `ipc` hears the pipeline asks for a version on B.
void DrawCompareMenu(MainLoopState& state, IpcServer* ipc);
