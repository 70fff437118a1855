#pragma once
// "keymap.json", the profile's keyboard mapping: one object per command id
// ("0" to "110") with the primary chord ("key", "ctrl", "shift", "alt") and
// the secondary one ("key2", "ctrl2", "shift2", "alt2"); key codes are the
// named-key numbers of ui/keyboard_layout.h. Files of older versions are
// brought up to date when read. The user's file is never lost: it is written
// atomically, a file that does not parse is kept as "keymap.json.bad", and
// an import changes nothing unless it was read whole.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/keymap.h"

inline constexpr int kLastKeymapCommandId = 110;
inline constexpr int kKeymapFileVersion = 5;

// 0 and the named keys a chord may use (Tab to Escape, Menu to the ISO key
// 631); not the modifier keys themselves nor the pseudo-keys above 631.
bool IsBindableKey(int key);

// What one reading of a keymap file gave, applied to nothing yet.
struct KeymapFileRead {
    enum class Outcome { Missing, Broken, Read };
    Outcome outcome = Outcome::Missing;
    std::string error;     // Broken, or a read that stopped: why
    bool stopped = false;  // a member of the wrong type ended the read there
    int version = 1;
    Keymap primary;  // the starting maps with the file's chords over them
    Keymap secondary;
    std::set<int32_t> listed;  // the ids the file gave
};

// Reads `path` over copies of the given maps.
KeymapFileRead ReadKeymapFile(const std::string& path, const Keymap& primary, const Keymap& secondary);

struct KeymapMigrationReport {
    std::vector<int32_t> moved;    // off a bare digit (77, 78)
    std::vector<int32_t> unbound;  // defaults that the user's own chords took
    bool full_screen_moved = false;
};

// Clears the chords of every command outside `listed` that equal a chord of
// another command of `listed` (primary or secondary, same key and Ctrl,
// Shift and Alt); `listed` keeps all of its own, even shared ones. The
// commands whose chords were cleared, in increasing order.
std::vector<int32_t> ClearConflictingBindings(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed);

// Brings the chords of a file of `version` up to date, in place.
KeymapMigrationReport ApplyKeymapFixups(Keymap& primary, Keymap& secondary, const std::set<int32_t>& listed,
                                        int version);

// The log lines that tell the user what the fix-ups changed.
std::vector<std::string> KeymapMigrationLines(const KeymapMigrationReport& report, const Keymap& primary);

// The profile's "keymap.json"; empty when the profile folder cannot be had.
std::string ProfileKeymapPath();

// Start-up: reads `path` (empty: the profile's file) into PrimaryKeymap and
// SecondaryKeymap, from the built-in chords when `reset_first`. A file that
// does not parse is logged, moved aside to "<path>.bad" and the maps stay as
// they were; a file that stops part-way keeps the chords read before the
// stop and a copy of it is kept as "<path>.bad". A file older than the
// current version that was read whole is rewritten in the profile. Main thread.
void LoadKeymap(const std::string& path, bool reset_first);

// Writes both maps to `path` (empty: the profile's file) through a temporary
// file, flushed and renamed over it. False when it could not be written.
bool SaveKeymap(const std::string& path);

// Takes the keymap of another file as the user's: read whole from the
// built-in chords, then put in force and saved. False with `why` and nothing
// changed when the file is missing, does not parse or stops part-way.
bool ImportKeymap(const std::string& path, std::string& why);

// Puts the built-in chords in force and saves them.
bool ResetKeymapToDefaults();
