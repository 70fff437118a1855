#pragma once
// The pointer a script drives with "debug-mouse": while it is active it takes
// the place of the mouse in the interface, with its own left button.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "app/automation/dispatch/command_entry.h"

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

// The "debug-mouse" answer for a request.
std::string DebugMouseAnswer(const nlohmann::json& request);
std::vector<CommandEntry> DebugMouseCommands();
