#pragma once
// Every keyboard action of the player is a numbered command, 0 to 110. The
// numbers are keys of stored files ("keymap.json") and are never renumbered;
// the names are what the user reads in menus, tooltips and log lines.
#include <cstdint>
#include <map>
#include <string>

// Id to name, in id order. Main thread.
const std::map<int32_t, std::string>& KeyCommandNames();

// The command's name; empty for an id outside 0 to 110.
std::string CommandName(int32_t command);
