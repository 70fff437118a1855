#pragma once
// The console in the running player: Window › Console and its shortcut, the
// window drawn each frame with its command line sending to the automation
// dispatcher, and the console content of panel copies. Main thread.
#include <string>

class IpcConsoleChannel;
struct MainLoopState;
struct KeyboardReading;

// Window › Console and "Toggle Console Window".
void ToggleConsole();
// Drawn at the level in force (the Window menu's check).
bool ConsoleShown();
// The window's open flag, whatever the level.
bool ConsoleOpenFlag();
// A loaded layout shows or hides the console as it was saved.
void ShowConsole(bool shown);
// After the keyboard commands: the console's shortcut.
void RunConsoleToggleKey(const KeyboardReading& keys);
// After the panels, every frame.
void DrawConsole(IpcConsoleChannel& console, MainLoopState& state);
// A panel copy's console content, in the copy's window `window_name`.
void DrawConsoleCopyContent(IpcConsoleChannel& console, MainLoopState& state, const std::string& window_name);
