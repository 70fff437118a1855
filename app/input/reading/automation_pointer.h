#pragma once
// The pointer a script drives with "debug-mouse": while it is active it takes
// the place of the mouse in the interface, with its own left button.
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

struct AutomationPointer {
    bool active = false;
    float x = 0.0f;  // window position
    float y = 0.0f;
    bool down = false;
    float wheel = 0.0f;  // notches still to turn, positive away from the user
};
AutomationPointer& AutomationPointerState();

// Between the window library's new frame and the interface's: the pointer
// replaces the mouse while it is active.
void ApplyAutomationPointer();

// The "debug-mouse" answer for a request's members as its entry checked them.
std::string DebugMouseAnswer(const CommandArgs& args);
std::vector<CommandEntry> DebugMouseCommands();
