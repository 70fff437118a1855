#pragma once
// The "Console" window and the console content of a panel copy: the log's
// lines with their levels, filters, Copy and Clear, and a command line that
// sends automation commands. Main thread, inside a frame.
#include <string_view>

#include "foundation/console_command_line.h"
#include "foundation/level_windows.h"

class IpcConsoleChannel;

struct ConsoleWindowFacts {
    InterfaceLevelRecord level;  // the level and the Essential allowances
    bool presentation = false;   // presentation mode: the console stays away
    float ui_scale = 1.0f;
};

// Every frame, after the automation lines of the tick: takes the waiting log
// lines and replies, then draws the "Console" window when it is shown.
// `hooks` are the "Console" window's (its toggle binding included).
void DrawConsoleWindow(const ConsoleWindowFacts& facts, const ConsoleHooks& hooks, IpcConsoleChannel* channel);

// The console content of the current window named `window_name`, with its
// own filters, selection and command line.
void DrawConsoleContent(std::string_view window_name, const ConsoleHooks& hooks);
