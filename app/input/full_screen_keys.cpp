/*
 * Turns the fullscreen command into a request in the main loop state, and tells Escape apart from
 * the primary chord, because the command alone does not say which key fired it.
 */
#include "app/input/full_screen_keys.h"

#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

bool ChordDown(const KeyboardReading& keys, const KeyBinding& chord) {
    return chord.key != 0 && keys.key && keys.key(chord.key, false) && keys.ctrl == chord.ctrl &&
           keys.shift == chord.shift && keys.alt == chord.alt;
}

}  // namespace

int32_t FullscreenToggleRequest(bool full_screen, bool escape_pressed) {
    if (full_screen) return 0;
    return escape_pressed ? -1 : 1;
}

void RunFullScreenCommand(MainLoopState& state, const KeyboardReading& keys, bool full_screen, bool escape_taken) {
    if (keys.text_field || keys.modal_input || !keys.command || !keys.command(kCommandToggleFullscreen, false)) return;
    const KeyBinding primary = BindingOf(PrimaryKeymap(), kCommandToggleFullscreen);
    // With both pressed in one tick the primary chord wins, so the press can also enter full
    // screen.
    const bool by_escape = !ChordDown(keys, primary) && keys.key && keys.key(kKeyEscape, false);
    if (full_screen && by_escape && escape_taken) return;
    const int32_t request = FullscreenToggleRequest(full_screen, by_escape);
    // A result of -1 leaves a request already waiting as it was.
    if (request >= 0) state.fullscreen_request = request;
}
