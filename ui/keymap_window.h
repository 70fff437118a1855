#pragma once
// The Keyboard Mapping window: every command with its two chords, a filter,
// a click on a chord that waits for the next key pressed (Escape cancels,
// Backspace clears), and Reset to Defaults, Import and Export. Each change is
// in force at once and saved to keymap.json. While the window is open the
// keys go to it, not to the commands.
#include <cstdint>
#include <string>

#include "ui/keymap.h"

// Opens the window, on the Visual Keyboard tab when asked.
void OpenKeymapWindow(bool visual_keyboard = false);
// Interface frame. True when a setting of session_config.json changed (the
// visual keyboard's F13-F24 row), for the caller to save.
bool DrawKeymapWindow(float ui_scale);
// The window as last drawn, for a script's listing ("{}" while closed).
std::string KeymapWindowJson();

// Binds `chord` to `command` in `slot` (0 primary, 1 secondary) unless
// another command holds it: then nothing changes and the "Shortcut Conflict"
// prompt asks whether to take it over.
void BindChordChecked(int32_t command, int32_t slot, const KeyBinding& chord);
// Binds and saves keymap.json; a chord on F13-F24 while that row of the
// visual keyboard is hidden sets the row back to automatic.
void BindChord(int32_t command, int32_t slot, const KeyBinding& chord);
