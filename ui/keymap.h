#pragma once
// The two key maps (primary and secondary): the chord of each command id.
#include <cstdint>
#include <map>

#include "foundation/key_binding.h"

using Keymap = std::map<int32_t, KeyBinding>;

// The process's maps. Main thread only.
Keymap& PrimaryKeymap();
Keymap& SecondaryKeymap();

// The built-in chords: the primary table lists every command (0 to 110, the
// ones without a default as unbound), the secondary table only the commands
// that have a second default chord.
const Keymap& DefaultPrimaryBindings();
const Keymap& DefaultSecondaryBindings();

// The primary chords of keymap files of version 1, for commands 0 to 63:
// the defaults but for In, Out, full screen, the zoom menu and three
// commands that had no chord then.
const Keymap& FirstVersionBindings();

// The command's chord; unbound (key 0) for a command without an entry.
KeyBinding BindingOf(const Keymap& keymap, int32_t command);

// Ctrl+Q quits, as every program of a Linux desktop does; the window's
// close (Alt+F4 on most desktops) belongs to the window manager.
KeyBinding QuitChord();
// Whether a command of either process map holds the chord: one the user gave
// Ctrl+Q keeps it, and the chord then quits nothing.
bool ChordHeldByCommand(const KeyBinding& chord);
