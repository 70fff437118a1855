/*
 * Changes chords in a pair of key maps and resets the stored keymap. FindChordConflict only looks,
 * so that the user can be asked first; AssignChord does the change and takes the chord from its
 * former holder without asking. The reset writes a copy of the present keymap file before the
 * defaults replace it.
 */
#include "ui/keymap_editing.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "ui/command_table.h"
#include "ui/keymap_file.h"

namespace {

// Slot 1 is the secondary map; any other value means the primary.
Keymap& SlotMap(Keymap& primary, Keymap& secondary, int32_t slot) { return slot == 1 ? secondary : primary; }

}  // namespace

// With the default maps, giving Ctrl+S to command 10 in slot 0 unbinds command 61 and returns 61
// with slot 0. The holder may also be the same command in its other slot, in which case the chord
// moves across. At most one holder is cleared per call.
ChordTaken AssignChord(Keymap& primary, Keymap& secondary, int32_t command, int32_t slot, const KeyBinding& chord) {
    ChordTaken taken;
    // An unbound chord merely clears the slot. Searching for it would match some other unbound
    // command and report that as taken.
    if (chord.key != 0) {
        for (int32_t other_slot = 0; other_slot < 2 && taken.command < 0; ++other_slot) {
            for (auto& [other, binding] : SlotMap(primary, secondary, other_slot)) {
                if (binding != chord || (other == command && other_slot == slot)) continue;
                binding = KeyBinding{};
                taken = ChordTaken{other, other_slot};
                break;
            }
        }
    }
    SlotMap(primary, secondary, slot)[command] = chord;
    return taken;
}

PendingChordConflict FindChordConflict(const Keymap& primary, const Keymap& secondary, int32_t command, int32_t slot,
                                       const KeyBinding& chord) {
    PendingChordConflict conflict;
    if (chord.key == 0) return conflict;
    for (int32_t other_slot = 0; other_slot < 2; ++other_slot) {
        const Keymap& keymap = other_slot == 1 ? secondary : primary;
        for (const auto& [other, binding] : keymap) {  // a std::map: in id order
            // The command's own chords are skipped in both slots, so moving a chord between its
            // two slots raises no question, although AssignChord will clear the old one.
            if (other == command || other == kNoKeymapCommand || binding != chord) continue;
            return PendingChordConflict{true, command, slot, chord, other, other_slot == 1};
        }
    }
    return conflict;
}

std::string ChordConflictQuestion(const std::string& chord_text, const std::string& other_name, bool in_secondary) {
    return chord_text + " is already assigned to:\n'" + other_name + "'" +
           (in_secondary ? " (as its alternate chord)" : "") + "\n\nDo you want to reassign it?";
}

std::string BeforeResetPath(const std::string& keymap_path) { return keymap_path + ".before-reset"; }

bool ResetKeymapKeepingCopy(const std::string& keymap_path, std::string& why) {
    std::error_code error;
    // With no file yet there is nothing to keep, and the reset goes ahead without a copy. The
    // error_code overload reports trouble as false instead of throwing.
    if (!keymap_path.empty() && std::filesystem::is_regular_file(keymap_path, error)) {
        std::ifstream in(keymap_path, std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            why = "the keymap file could not be read";
            return false;
        }
        // The copy has to come before the reset, which replaces its source. If writing it fails,
        // the function returns with the keymap not reset. The path is fixed, so a later reset uses
        // the same copy file again.
        const FileReplaceResult copy = ReplaceFileDurably(BeforeResetPath(keymap_path), contents);
        if (!copy.Succeeded()) {
            why = "the copy could not be written: " + copy.error;
            return false;
        }
        WriteInfoLog("[Keymap] reset to the defaults; the previous mapping is kept as keymap.json.before-reset");
    } else {
        WriteInfoLog("[Keymap] reset to the defaults");
    }
    if (!ResetKeymapToDefaults()) {
        why = "the keymap file could not be written";
        return false;
    }
    return true;
}
