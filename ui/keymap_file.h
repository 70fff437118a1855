#pragma once
// Reading "keymap.json" (the profile's keyboard mapping) into the two key
// maps. The file holds one object per command id ("0" to "110") with the
// primary chord ("key", "ctrl", "shift", "alt") and the secondary one
// ("key2", "ctrl2", "shift2", "alt2"); key codes are the interface library's
// named-key numbers.
#include <string>

inline constexpr int kLastKeymapCommandId = 110;

// True for the named keys a chord may use (Tab 512 to the ISO key 631); the
// codes above are gamepad, mouse and modifier pseudo-keys.
bool IsBindableKey(int key);

// Reads the keymap file at `path` (empty: the profile's "keymap.json") into
// PrimaryKeymap and SecondaryKeymap; `reset_first` puts the built-in chords
// in both maps before reading. A missing file or a text that is not a JSON object leaves the maps
// as they were; a member of the wrong type stops the reading there, keeping
// what was read before it. Nothing is logged. Main thread.
void LoadKeymap(const std::string& path, bool reset_first);
