/*
 * Turns a press of the full-screen toggle into a request of 1 to enter or 0 to leave, letting
 * Escape leave full screen but not enter it.
 */
#include "app/loop/full_screen_keys.h"

#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

bool ChordDown(const KeyboardReading& keys, const KeyBinding& chord) {
    return chord.key != 0 && keys.key && keys.key(chord.key, false) && keys.ctrl == chord.ctrl &&
           keys.shift == chord.shift && keys.alt == chord.alt;
}

}  // namespace

void RunFullScreenCommand(MainLoopState& state, const KeyboardReading& keys, bool full_screen, bool escape_taken) {
    if (keys.text_field || keys.modal_input || !keys.command || !keys.command(kCommandToggleFullscreen, false)) return;
    const KeyBinding primary = BindingOf(PrimaryKeymap(), kCommandToggleFullscreen);
    // The primary chord is tested first, so a primary binding of plain Escape can still enter full
    // screen.
    const bool by_escape = !ChordDown(keys, primary) && keys.key && keys.key(kKeyEscape, false);
    if (full_screen) {
        if (!(by_escape && escape_taken)) state.fullscreen_request = 0;
        return;
    }
    if (!by_escape) state.fullscreen_request = 1;
}
